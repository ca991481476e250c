// Limit layout: the approach's top lies s under the name's bottom, both
// centred in the wider of the two.
#include "math/Limit.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "parsers/PMathParser.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "math/MSlot.h"

#include <algorithm>

Limit::Limit() : Limit(nullptr, nullptr) {}

Limit::Limit(ECompList* a) : Limit(nullptr, a) {}

Limit::Limit(ECompList* n, ECompList* a)
    : approach(MSlot::adopt(a, this, kGrayFrameBox)),
      name(MSlot::adopt(n ? n : new ECompList(QStringLiteral("lim")), this, kGrayFrameBox))
{}

Limit::~Limit()
{
    delete approach;
    delete name;
}

EElement* Limit::clone(TResolver* resolver)
{
    ECompList* a = MSlot::clone(approach, resolver);
    ECompList* n = nullptr;
    try {
        n = MSlot::clone(name, resolver);
    } catch (...) {
        delete a;
        throw;
    }
    return new Limit(n, a);
}

void Limit::writeTo(TOutStream* out)
{
    approach->writeTo(out);
    name->writeTo(out);
}

void Limit::readFrom(TInStream* in)
{
    short level = name->getDownSize();
    approach->readFrom(in);
    if (in->getVersion() >= 2200) {
        delete name;
        name = new ECompList();
        name->setDownSize(level);
        name->setParent(this);
        name->readFrom(in);
    }
    MSlot::adopt(name, this, kGrayFrameBox);
}

void Limit::writeToText(TextStream* out) const
{
    // The approach is part of the limit's meaning; without it the plain
    // text could not be read back as the same limit.
    out->writeString("lim_(");
    approach->writeToText(out);
    out->writeString(") ");
}

void Limit::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\lim_");
    MSlot::exportToTeX(approach, out, true);
}

ECompList* Limit::getComponentList(int i) const
{
    return i == 0 ? approach : (i == 1 ? name : nullptr);
}

void Limit::setDownSize(short level)
{
    name->setDownSize(level);
    approach->setDownSize(short(level + 1));
}

void Limit::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    name->computeLayout(g);
    approach->computeLayout(g);
    coreAscent = name->getAscent();
    coreDescent = name->getDescent();
    {
        MSlot::LevelScope level(g, name);
        spacing = g->spacing();
    }
    coreDescent += spacing + approach->getHeight();
    coreWidth = std::max(name->getWidth(), approach->getWidth());
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void Limit::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint.x(), y0 = basepoint.y(), W = coreWidth;
    name->setBasepoint(QPoint(x0 + (W - name->getWidth()) / 2, y0));
    approach->setBasepoint(QPoint(x0 + (W - approach->getWidth()) / 2,
                                  y0 + spacing + name->getDescent() - approach->getAscent()));
}

void Limit::draw(EGraphics* g)
{
    name->draw(g);
    approach->draw(g);
}

// An approach that does not read as name, arrow, value is answered with the
// parser's error symbol itself, so the paragraph reports the error.
ScriptObject* Limit::getScriptForm(ScriptPosition* position)
{
    ScriptNode* tree = PMathLimitParser(getComponentList(0), false).doParse();
    if (auto* parameters = dynamic_cast<ScriptLimitParametersObject*>(tree))
        return new ScriptLimitObject(position, parameters);
    if (auto* other = dynamic_cast<ScriptObject*>(tree))
        return other;
    return MScriptForms::unknown(position);
}
