// A settled range parses its whole equation paragraph, because a rule's
// pattern needs the sub-expression in its context; the parse builds nodes in
// the arena of the open engine, and everything but a kept equation is swept.
#include "calculation/RangeFilter.h"

#include "calculation/GGateway.h"
#include "document/EParagraph.h"
#include "document/ETextContainer.h"
#include "document/MathFilter.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"
#include "parsers/PMathParser.h"

MathFilter* RangeFilter::make(ETextContainer* container, int from, int to, QString& syntaxError)
{
    syntaxError.clear();
    // The parse builds nodes in the arena an open engine runs; without it
    // they would belong to no one.
    GGateway* gateway = GGateway::getInstance();
    if (!gateway || !gateway->isOpen() || !ScriptNode::isActive())
        return nullptr;
    EParagraph* paragraph = container->getParagraph();
    if (!paragraph || !paragraph->isEquation())
        return nullptr;
    // A rule command selects the paragraph it placed its pending answer in:
    // there is nothing to offer yet, and no syntax error to report.
    for (int i = 0; i < paragraph->getComponentCount(); ++i)
        if (dynamic_cast<ECalculationPlaceholder*>(paragraph->getComponent(i)))
            return nullptr;

    PMathParser parser(paragraph, true);
    ScriptNode* tree = parser.doParse();
    const bool parsed = !parser.hasErrors();
    // Read while every error symbol is still there.
    const QString error = parsed ? QString() : parser.errorMessage();
    // Only the kept tree is needed from here on.
    parser.sweep();
    if (parsed) {
        tree->validate();
        MathFilter* filter = nullptr;
        if (auto* equation = dynamic_cast<ScriptObject*>(tree))
            filter = MathFilter::make(equation, container, from, to);
        if (filter)
            return filter;
    }
    tree->free();
    syntaxError = error;
    ScriptNode::cleanUp();
    return nullptr;
}
