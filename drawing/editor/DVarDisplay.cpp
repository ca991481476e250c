// Variable displays: formatting, stored body with the variable link, layout
// and painting in the math style.
#include "drawing/editor/DVarDisplay.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TLegacyInStream.h"
#include "document/TextStream.h"
#include "drawing/editor/DCompoundCommand.h"
#include "drawing/editor/DLockVariableCommand.h"
#include "drawing/editor/DSolveCommands.h"
#include "drawing/editor/DrawingVariableDialog.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TResolver.h"
#include "framework/TView.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/ScriptDrawingVariableObject.h"

#include <cmath>

namespace {
// A display whose text differs from its variable by more than this shows a
// typed value the drawing has not taken over.
constexpr double kAgreement = 0.01;

// Six significant digits: 3.14159265 becomes "3.14159", and very large or small values switch to
// exponent form.
QString format(double value)
{
    return QString::number(value, 'g', 6);
}
} // namespace

DVarDisplay::DVarDisplay() : text_("0.0") {}

DVarDisplay::DVarDisplay(DVariable* variable) : TSubscriber(variable), text_(format(variable->getValue())) {}

DVarDisplay::DVarDisplay(DVariable* variable, const QString& text) : TSubscriber(variable), text_(text) {}

// While publishers are closing down, the display does not detach from its variable.
DVarDisplay::~DVarDisplay()
{
    if (!TPublisher::closing_)
        detach();
}

DVariable* DVarDisplay::getVariable() const
{
    // The cast gives null both for no publisher and for one that is not a drawing variable, so
    // callers test one result.
    return dynamic_cast<DVariable*>(getPublisher());
}

bool DVarDisplay::valuesDiffer() const
{
    DVariable* v = getVariable();
    // With the variable at 2.5, the text "2.505" still agrees and "2.6" differs. Text that is no
    // number counts as 0.
    return v && std::fabs(v->getValue() - getValue()) > kAgreement;
}

void DVarDisplay::exportToTeX(ETeXWriter* out) const
{
    out->writeQString(text_);
}

TTracker* DVarDisplay::reactToMouse(TView* view, const QPoint& point, bool shift, bool command)
{
    if (!command)
        return EStructComp::reactToMouse(view, point, shift, false);
    return new DVarDisplayTracker(view, point, this);
}

TTarvolinCommand* DVarDisplay::applyDialog(const QString& text, bool locked)
{
    DVariable* v = getVariable();
    if (!v)
        return nullptr;
    // The text is set first because getValue() parses it.
    text_ = text;
    const double value = getValue();
    // Text such as "inf" or "nan" parses to a non-finite number and takes this branch too, so no
    // solve is ever asked for it. The typed text stays, and a lock change goes straight to the
    // variable without an undo step.
    if (std::fabs(v->getValue() - value) <= kAgreement || !std::isfinite(value)) {
        if (locked != v->isFixed())
            v->setFixed(locked);
        markChanged(false);
        return nullptr;
    }
    markChanged(true);
    auto* resolve = new DResolveVariableCommand(v, value);
    if (locked == v->isFixed())
        return resolve;
    // Value and lock change together, so both go into one undo step, the lock command listed
    // first. It borrows the text and id of the resolve command.
    return new DCompoundCommand(resolve->text(), resolve->id(),
                                {new DLockVariableCommand(v, locked), resolve});
}

void DVarDisplay::doOptionsDialog(TView* view)
{
    DVariable* v = getVariable();
    if (!v)
        return; // nothing to edit: the link did not lead to a variable
    DrawingVariableDialog dialog(text_, v->isFixed(), view ? view->dialogParent() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The command is ours until posted. Without a view it is deleted unrun: the typed text stays
    // while the variable keeps its value, so the display paints green.
    if (TTarvolinCommand* command = applyDialog(dialog.getValue(), dialog.isLocked())) {
        if (view)
            view->postCommand(command);
        else
            delete command;
    }
}

EElement* DVarDisplay::clone(TResolver* resolver)
{
    auto* copy = getVariable() ? new DVarDisplay(getVariable(), text_) : new DVarDisplay();
    // Needed for the unlinked copy, whose constructor sets "0.0".
    copy->text_ = text_;
    if (resolver && getVariable())
        resolver->resolveChange(getVariable(), copy);
    return copy;
}

void DVarDisplay::writeTo(TOutStream* out)
{
    // Link first, then text: readFrom takes them in the same order, so change both together.
    out->writeSubscriberLink(getPublisher());
    out->writeQString(text_);
}

void DVarDisplay::readFrom(TInStream* in)
{
    in->readSubscriberLink(this);
    text_ = in->readQString();
    // The new text has not been measured, so the layout is marked as out of date.
    changed_ = true;
}

void DVarDisplay::readFromLegacy(TLegacyInStream* in)
{
    in->readSubscriberLink(this);
    text_ = in->readQString(true);
    changed_ = true;
}

void DVarDisplay::writeToText(TextStream* out) const
{
    // Only codes up to 0xff fit: an e with acute accent (0xe9) passes, while a true minus sign
    // (0x2212) is written as a zero character.
    for (QChar c : text_)
        out->writeCharacter(c.unicode() > 0xff ? '\0' : char(c.unicode()));
}

ScriptObject* DVarDisplay::getScriptForm(ScriptPosition* position)
{
    return new ScriptDrawingVariableObject(position, getVariable());
}

void DVarDisplay::computeLayout(EGraphics* g)
{
    // Size level and style must match those in draw(), or the measured frame would not fit the
    // painted text. Each push needs its pop.
    g->pushDownSize(sizeLevel_);
    g->setStyle(3);
    const QRect frame = g->textFrame(text_);
    coreAscent_ = frame.top();
    coreDescent_ = frame.bottom();
    coreWidth_ = frame.right() - frame.left();
    resetToCore();
    g->popDownSize();
    changed_ = false;
}

void DVarDisplay::draw(EGraphics* g)
{
    g->pushDownSize(sizeLevel_);
    g->setStyle(3);
    g->movePen(basepoint_);
    // Green marks typed text the variable does not match; magenta marks agreement.
    g->setColor(valuesDiffer() ? QColor(Qt::green) : QColor(Qt::magenta));
    g->drawText(text_);
    g->revertColor();
    g->popDownSize();
}

void DVarDisplay::notify()
{
    // A change of the variable overwrites typed text, which ends any disagreement shown in green.
    if (DVariable* v = getVariable()) {
        text_ = format(v->getValue());
        markChanged(false);
    }
}
