// Limit layout: the approach's top lies s under the name's bottom, both
// centred in the wider of the two.
#include "math/Limit.h"
#include "document/ECompList.h"
#include "document/TLegacyInStream.h"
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

// Keeps a limit as two lists it owns, the approach and the name, and lays out, stores and converts
// them. computeLayout leaves the spacing and core width that setBasepoint needs to place both
// lists, so it has to run first; a layout that is still valid is only reset. Reading a file may
// replace the name list but keeps the approach object. The script form comes from parsing the
// approach alone.
Limit::Limit() : Limit(nullptr, nullptr) {}

Limit::Limit(ECompList* a) : Limit(nullptr, a) {}

Limit::Limit(ECompList* n, ECompList* a)
    : approach_(MSlot::adopt(a, this, kGrayFrameBox)),
      name_(MSlot::adopt(n ? n : new ECompList(QStringLiteral("lim")), this, kGrayFrameBox))
{}

Limit::~Limit()
{
    delete approach_;
    delete name_;
}

EElement* Limit::clone(TResolver* resolver)
{
    ECompList* a = MSlot::clone(approach_, resolver);
    ECompList* n = nullptr;
    // Until the Limit exists nothing owns the approach's copy, so a throw while the name is cloned
    // has to delete it here.
    try {
        n = MSlot::clone(name_, resolver);
    } catch (...) {
        delete a;
        throw;
    }
    return new Limit(n, a);
}

void Limit::writeTo(TOutStream* out)
{
    approach_->writeTo(out);
    name_->writeTo(out);
}

void Limit::readFrom(TInStream* in)
{
    // The level is read before the name list is deleted, so that its replacement is laid out at
    // the same size.
    short level = name_->getDownSize();
    approach_->readFrom(in);
    // Only streams from 2200 on hold a name after the approach; for older ones the name already in
    // place stays.
    if (in->getVersion() >= 2200) {
        delete name_;
        name_ = new ECompList();
        name_->setDownSize(level);
        name_->setParent(this);
        name_->readFrom(in);
    }
    MSlot::adopt(name_, this, kGrayFrameBox);
}

void Limit::writeToText(TextStream* out) const
{
    // The approach is part of the limit's meaning; without it the plain
    // text could not be read back as the same limit.
    out->writeString("lim_(");
    approach_->writeToText(out);
    out->writeString(") ");
}

void Limit::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\lim_");
    MSlot::exportToTeX(approach_, out, true);
}

ECompList* Limit::getComponentList(int i) const
{
    return i == 0 ? approach_ : (i == 1 ? name_ : nullptr);
}

void Limit::setDownSize(short level)
{
    // Level 1 gives the name 1 and the approach 2.
    name_->setDownSize(level);
    approach_->setDownSize(short(level + 1));
}

void Limit::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    name_->computeLayout(g);
    approach_->computeLayout(g);
    coreAscent_ = name_->getAscent();
    coreDescent_ = name_->getDescent();
    {
        // The spacing is taken at the name's size level, not at the one the caller has set.
        MSlot::LevelScope level(g, name_);
        spacing_ = g->spacing();
    }
    // A name descent of 3, spacing 2 and approach height 10 give a core descent of 15.
    coreDescent_ += spacing_ + approach_->getHeight();
    coreWidth_ = std::max(name_->getWidth(), approach_->getWidth());
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void Limit::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint_.x(), y0 = basepoint_.y(), W = coreWidth_;
    name_->setBasepoint(QPoint(x0 + (W - name_->getWidth()) / 2, y0));
    // Ascents are negative above the baseline: with descent 3, spacing 2 and ascent -8 the
    // approach's baseline is y0 + 13 and its top y0 + 5.
    approach_->setBasepoint(QPoint(x0 + (W - approach_->getWidth()) / 2,
                                   y0 + spacing_ + name_->getDescent() - approach_->getAscent()));
}

void Limit::draw(EGraphics* g)
{
    name_->draw(g);
    approach_->draw(g);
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
    // A null tree ends here too, since both casts then give null.
    return MScriptForms::unknown(position);
}

void Limit::readFromLegacy(TLegacyInStream* in)
{
    approach_->readFromLegacy(in);
}
