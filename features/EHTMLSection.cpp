// Raw HTML blocks. Their size and look never depend on the HTML, so an edit
// needs no new layout of its own; it marks the document changed so that it
// is saved.
#include "features/EHTMLSection.h"

#include "document/EGraphics.h"
#include "document/EHTMLBlockWriter.h"
#include "document/ETeXWriter.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowInsertion.h"
#include "document/SelectionTracker.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TView.h"

#include <QCoreApplication>
#include <QInputDialog>

namespace {

// Two pixels above and below the marker picture.
constexpr int kPad = 2;

QString askForHTML(TView* view, const QString& initial, bool* accepted)
{
    return QInputDialog::getMultiLineText(
        view ? view->dialogParent() : nullptr, QCoreApplication::translate("EHTMLSection", "Enter HTML Code"),
        QCoreApplication::translate("EHTMLSection", "Enter some HTML:"), initial, accepted);
}

} // namespace

EHTMLSection::EHTMLSection() : picture_(QStringLiteral(":/images/htmlPict.png")) {}

// Delegates to the default constructor so that the marker picture is loaded here too.
EHTMLSection::EHTMLSection(const QString& html) : EHTMLSection()
{
    html_ = html;
}

EHTMLSection* EHTMLSection::doCreationDialog(TView* view)
{
    bool accepted = false;
    const QString text = askForHTML(view, QString(), &accepted);
    if (!accepted || text.isEmpty())
        return nullptr;
    return new EHTMLSection(text);
}

// A section that has no parent yet just takes the text, as there is no container to mark.
void EHTMLSection::setContents(const QString& html)
{
    html_ = html;
    if (EContainer* parent = getParent())
        parent->markChanged(true);
}

void EHTMLSection::writeTo(TOutStream* out)
{
    out->writeQString(html_);
}

// Reads the one string that writeTo stores; the picture is not in the body because the constructor
// loads it.
void EHTMLSection::readFrom(TInStream* in)
{
    html_ = in->readQString();
}

void EHTMLSection::exportToTeX(ETeXWriter* out) const
{
    out->startVerbatim();
    out->writeQString(html_);
    out->endVerbatim();
}

void EHTMLSection::writeToText(TextStream* out) const
{
    out->writeQString(html_);
}

void EHTMLSection::writeToHTML(EHTMLBlockWriter* out) const
{
    out->writeHTMLSection(html_);
}

void EHTMLSection::hide()
{
    // Saves only a positive height, so hiding twice does not overwrite the saved value with 0.
    // With a height of 24, the first call saves 24, the second saves nothing, and show() restores
    // 24.
    if (height_ > 0)
        hiddenHeight_ = height_;
    height_ = 0;
}

void EHTMLSection::show()
{
    height_ = hiddenHeight_;
}

void EHTMLSection::computeLayout(EGraphics* g)
{
    if (!layoutStale_)
        return;
    // The padding counts twice, above and below: a picture 20 pixels high gives 20 + 2 * 2 = 24.
    height_ = picture_.height() + 2 * kPad;
    width_ = g->getMaxWidth();
    pictureWidth_ = picture_.width();
    layoutStale_ = false;
}

void EHTMLSection::draw(EGraphics* g)
{
    // A hidden section has height 0 and paints nothing.
    if (height_ < 1)
        return;
    // Centres the picture across the width: 500 wide with a 100-pixel picture starts it 200 from
    // the left edge.
    g->drawPixmap(QPoint(origin_.x() + (width_ - pictureWidth_) / 2, origin_.y() + kPad), pictureWidth_,
                  picture_);
}

TTracker* EHTMLSection::reactToMouse(TView* view, const QPoint& point, bool, bool control)
{
    if (control)
        return new EHTMLTracker(view, point, this);
    ETextFlow* flow = getFlow();
    if (!flow)
        return nullptr;
    const int index = flow->indexOf(this);
    // The upper half, middle line included, puts the caret before the block, the rest after it.
    // With the origin at y 100 and height 24, y 112 gives index and y 113 gives index + 1.
    const int at = point.y() <= origin_.y() + height_ / 2 ? index : index + 1;
    boost::shared_ptr<EEditorSelection> caret(new ETextFlowInsertion(flow, at));
    return new SelectionTracker(view, point, caret, false);
}

void EHTMLTracker::endTracking(const QPoint& point)
{
    // Releasing outside the section drops the edit, as no command is posted.
    if (section_->containsPoint(point))
        view_->postCommand(new AHTMLTextAction(view_, section_));
}

AHTMLTextAction::AHTMLTextAction(TView* view, EHTMLSection* section)
    : TTarvolinCommand(QCoreApplication::translate("EHTMLSection", "HTML Text"), view, nullptr),
      section_(section)
{}

void AHTMLTextAction::redo()
{
    bool accepted = false;
    const QString text = askForHTML(getView(), section_->getContents(), &accepted);
    // Cancelling leaves the HTML as it was. Unlike at creation, a text that is empty but not null
    // is accepted and clears it.
    if (accepted && !text.isNull())
        section_->setContents(text);
}
