// The placeholder's message is a component list the caret never enters; it is
// not reported as a slot, so size levels do not reach it either.
#include "math/ECalculationPlaceholder.h"
#include "math/MScriptForms.h"

#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/ETeXWriter.h"
#include "document/ETextContainer.h"
#include "document/TextStream.h"
#include "framework/TView.h"
#include "math/MSlot.h"

namespace {
ECalculationPlaceholder::ResultCommandMaker& resultCommandMaker()
{
    static ECalculationPlaceholder::ResultCommandMaker maker;
    return maker;
}
} // namespace

void ECalculationPlaceholder::setResultCommandMaker(ResultCommandMaker maker)
{
    resultCommandMaker() = std::move(maker);
}

void ECalculationPlaceholder::Handle::calculationDone(ScriptNode* result) const
{
    if (ECalculationPlaceholder* p = get())
        p->calculationDone(result);
}

void ECalculationPlaceholder::Handle::calculationCanceled() const
{
    if (ECalculationPlaceholder* p = get())
        p->calculationCanceled();
}

void ECalculationPlaceholder::Handle::calculationFailed(const QString& message) const
{
    if (ECalculationPlaceholder* p = get())
        p->calculationFailed(message);
}

ECalculationPlaceholder::ECalculationPlaceholder(TView* owner)
    : view(owner), working(true), link(std::make_shared<ECalculationPlaceholder*>(this))
{
    setMessage(QStringLiteral("Working..."));
}

ECalculationPlaceholder::ECalculationPlaceholder() : link(std::make_shared<ECalculationPlaceholder*>(this))
{
    setMessage(QStringLiteral("Canceled"));
}

ECalculationPlaceholder::~ECalculationPlaceholder()
{
    *link = nullptr;
    delete messageList;
}

void ECalculationPlaceholder::setMessage(QString const& text)
{
    delete messageList;
    messageList = MSlot::adopt(new ECompList(text), this, kGrayFrameBox);
}

QString ECalculationPlaceholder::message() const
{
    return messageList->stringForm();
}

EElement* ECalculationPlaceholder::clone(TResolver*)
{
    auto* copy = new ECalculationPlaceholder();
    copy->view = view;
    return copy;
}

void ECalculationPlaceholder::writeToText(TextStream* out) const
{
    out->writeString("Calculation");
}

void ECalculationPlaceholder::exportToTeX(ETeXWriter* out) const
{
    out->writeString("Calculation");
}

void ECalculationPlaceholder::invalidateLayout()
{
    messageList->invalidateLayout();
    changed = true;
}

void ECalculationPlaceholder::calculationDone(ScriptNode* result)
{
    auto* parent = dynamic_cast<ETextContainer*>(getParent());
    if (!parent || !working || !view || !resultCommandMaker())
        return;
    int i = parent->indexOf(this);
    if (i < 0)
        return;
    // A placeholder only lives as long as its document (or the undo stack
    // beside it), so the document's view is alive whenever this runs.
    EDocument* document = parent->getDocument();
    TView* target = document ? document->getView() : nullptr;
    if (!target)
        return;
    working = false;
    if (TTarvolinCommand* command = resultCommandMaker()(parent->rangeToSelection(i, i + 1), result))
        target->postCommand(command);
}

void ECalculationPlaceholder::calculationCanceled()
{
    if (!working)
        return;
    working = false;
    setMessage(QStringLiteral("Canceled"));
    markChanged(true);
}

void ECalculationPlaceholder::calculationFailed(const QString& text)
{
    if (!working)
        return;
    working = false;
    setMessage(text);
    markChanged(true);
}

void ECalculationPlaceholder::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    messageList->computeLayout(g);
    coreAscent = messageList->getAscent();
    coreDescent = messageList->getDescent();
    coreWidth = messageList->getWidth();
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void ECalculationPlaceholder::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    messageList->setBasepoint(basepoint);
}

void ECalculationPlaceholder::draw(EGraphics* g)
{
    messageList->draw(g);
}

ScriptObject* ECalculationPlaceholder::getScriptForm(ScriptPosition* position)
{
    return MScriptForms::unknown(position);
}
