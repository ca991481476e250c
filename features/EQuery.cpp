// Queries in text and mathematics. A prompt is shown as plain text: it is the
// document author's, not the program's, and must not format the dialog.
#include "features/EQuery.h"

#include "features/AQueryAnswer.h"

#include "document/EGraphics.h"
#include "document/EHTMLWriter.h"
#include "document/ETeXWriter.h"
#include "document/ETextContainer.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TView.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptQueryObject.h"
#include "mathmodel/ScriptString.h"
#include "parsers/PLineParser.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>

namespace {

// Shows a boxed question mark that carries a prompt, and runs the dialogs that fill it in or edit
// it. A press without Shift starts a tracker, and its release over the box posts one of two
// commands: one edits the prompt, the other parses what the user types and posts a second command
// with the resulting tree and the range to replace. The stored body and the engine's form carry
// the prompt, while text, TeX and HTML get only the question mark.
QString tr(const char* text)
{
    return QCoreApplication::translate("EQuery", text);
}

// getText with the label kept plain.
QString ask(QWidget* parent, const QString& title, const QString& label, const QString& initial, bool* ok)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    // This has to follow setLabelText, which creates the label; left on automatic format, a prompt
    // such as <b>x</b> would show as a bold x.
    for (QLabel* l : dialog.findChildren<QLabel*>())
        l->setTextFormat(Qt::PlainText);
    *ok = dialog.exec() == QDialog::Accepted;
    // A cancel and an accepted empty text both give an empty string, so callers must test ok and
    // not the text.
    return *ok ? dialog.textValue() : QString();
}

} // namespace

EQuery* EQuery::doCreationDialog(QWidget* parent)
{
    bool ok = false;
    const QString prompt =
        ask(parent, tr("Query Details"), tr("Enter a prompt string to use:"), QString(), &ok);
    return ok ? new EQuery(prompt) : nullptr;
}

void EQuery::setPrompt(const QString& prompt)
{
    prompt_ = prompt;
    markChanged(true);
}

void EQuery::writeTo(TOutStream* out)
{
    out->writeQString(prompt_);
}

void EQuery::readFrom(TInStream* in)
{
    prompt_ = in->readQString();
}

void EQuery::writeToText(TextStream* out) const
{
    out->writeString("?");
}

void EQuery::exportToTeX(ETeXWriter* out) const
{
    out->writeString("?");
}

void EQuery::writeHTML(EHTMLWriter* out) const
{
    out->writeText(QStringLiteral("?"));
}

ScriptObject* EQuery::getScriptForm(ScriptPosition* position)
{
    auto* prompt = new ScriptLiteralObject(position, new ScriptString(prompt_.toUtf8().toStdString()));
    return new ScriptQueryObject(position, prompt);
}

void EQuery::computeLayout(EGraphics* g)
{
    g->pushDownSize(sizeLevel_);
    g->setStyle(0);
    const QRect t = g->textFrame(QStringLiteral("?"));
    // Both are signed offsets from the baseline: draw puts the box's top at y + coreAscent_.
    coreAscent_ = t.top() - 2;
    coreDescent_ = t.bottom() + 2;
    // A frame from 0 to 6 gives 11: the box spans x to x + 10, and the text, which draw starts at
    // x + 2, stays clear of both sides.
    coreWidth_ = t.right() - t.left() + 5;
    g->popDownSize();
    changed_ = false;
    resetToCore();
}

void EQuery::draw(EGraphics* g)
{
    g->pushDownSize(sizeLevel_);
    g->setStyle(0);
    const int x = basepoint_.x();
    const int y = basepoint_.y();
    g->movePen(QPoint(x + 2, y));
    g->drawText(QStringLiteral("?"));
    g->drawRect(QRect(QPoint(x, y + coreAscent_), QPoint(x + coreWidth_ - 1, y + coreDescent_ - 1)));
    g->popDownSize();
}

TTracker* EQuery::reactToMouse(TView* view, const QPoint& point, bool shift, bool command)
{
    if (shift)
        return EStructComp::reactToMouse(view, point, shift, command);
    return new EQueryTracker(view, point, this, command);
}

TCursor EQuery::classifyCursor(TView*, const QPoint&, bool)
{
    return TCursor::linkCursor();
}

void EQueryTracker::endTracking(const QPoint& point)
{
    // Letting go outside the box abandons the click.
    if (!query_->containsPoint(point))
        return;
    if (control_)
        view_->postCommand(new AQueryOptionsAction(view_, query_));
    else
        view_->postCommand(new AQueryAction(view_, query_));
}

AQueryAction::AQueryAction(TView* view, EQuery* query)
    : TTarvolinCommand(tr("Query"), view, nullptr), query_(query)
{}

void AQueryAction::redo()
{
    TView* view = getView();
    ETextContainer* parent = query_->getContainer();
    if (!view || !parent)
        return;
    bool ok = false;
    const QString text =
        ask(view->dialogParent(), tr("Enter an Expression"), query_->getPrompt(), QString(), &ok);
    // After a cancel the query stays in place and can be clicked again.
    if (!ok)
        return;
    PLineParser parser(text.toUtf8().toStdString());
    ScriptNode* tree = parser.doParse();
    if (parser.hasError()) {
        // Text that is not mathematics stands as it was typed.
        tree = new ScriptLiteralObject(new ScriptString(text.toUtf8().toStdString()), false, false);
    }
    const int i = parent->indexOf(query_);
    // The range covers the query alone: at index 4 it runs from 4 to 5.
    EEditorSelectionPtr range = parent->rangeToSelection(i, i + 1);
    if (!range)
        return;
    // The keep mark holds the tree while the command is posted; only then is it given up, so that
    // cleanUp may reclaim it.
    tree->validate();
    view->postCommand(new AQueryAnswer(range, tree));
    tree->free();
    ScriptNode::cleanUp();
}

AQueryOptionsAction::AQueryOptionsAction(TView* view, EQuery* query)
    : TTarvolinCommand(tr("Query Options"), view, nullptr), query_(query)
{}

void AQueryOptionsAction::redo()
{
    TView* view = getView();
    bool ok = false;
    const QString prompt = ask(view ? view->dialogParent() : nullptr, tr("Query Details"),
                               tr("Enter a prompt string to use:"), query_->getPrompt(), &ok);
    // An accepted empty prompt replaces the old one; only a cancel keeps it.
    if (ok)
        query_->setPrompt(prompt);
}
