// The crossed box of a missing element: the default box frame of the current
// size level, standing on the baseline.
#include "document/MissingMarker.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TEditorFactory.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

void MissingMarker::registerMaker()
{
    TEditorFactory::registerMaker(gTagMiss, []() -> EElement* { return new MissingMarker; });
}

void MissingMarker::writeToText(TextStream* out) const
{
    out->writeString("missing");
}

void MissingMarker::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\bowtie ");
}

void MissingMarker::computeLayout(EGraphics* g)
{
    const QRect frame = g->defaultBoxFrame();
    coreAscent_ = frame.top();
    coreDescent_ = 0;
    coreWidth_ = 2 * frame.right();
    changed_ = false;
    resetToCore();
}

void MissingMarker::draw(EGraphics* g)
{
    const QPoint topLeft(basepoint_.x(), basepoint_.y() + coreAscent_);
    const QPoint bottomRight(basepoint_.x() + coreWidth_, basepoint_.y() + coreDescent_);
    g->drawRect(QRect(topLeft, bottomRight));
    g->movePen(topLeft);
    g->drawLineTo(bottomRight);
    g->movePen(QPoint(topLeft.x(), bottomRight.y()));
    g->drawLineTo(QPoint(bottomRight.x(), topLeft.y()));
}

// An unreadable element means nothing to a calculation.
ScriptObject* MissingMarker::getScriptForm(ScriptPosition* position)
{
    return new ScriptSymbolObject(position, new ScriptString("unknown"));
}
