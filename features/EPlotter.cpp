// Layout, lists, input and the engine hand-over shared by both plot kinds.
#include "features/EPlotter.h"

#include "features/APlotCommands.h"
#include "features/EPlotPictureReader.h"
#include "features/EPlotPictureSelection.h"
#include "math/MScriptForms.h"

#include "calculation/GGateway.h"
#include "document/ECompList.h"
#include "document/ECompListInsertion.h"
#include "document/ECompListRange.h"
#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/ETextContainer.h"
#include "document/TLegacyInStream.h"
#include "document/TextStream.h"
#include "framework/TCommandIds.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TView.h"
#include "mathmodel/ScriptList.h"
#include "parsers/PMathParser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Fixed-point measures: the margin around everything and the gap under the
// picture and between the lists.
constexpr int kMarginPoints = 3;
constexpr int kSpacingPoints = 5;

} // namespace

// The scale is a percentage of the page's maximum width, as computeLayout applies it. No list is
// made here: lists_ stays empty until a reader, addExpression or computeLayout gives it one.
EPlotter::EPlotter(const QPixmap& picture, float scale) : picture_(picture), scale_(scale) {}

// The GPlotTarget base then withdraws the plot from the engine's requests.
EPlotter::~EPlotter()
{
    // The plot owns the lists it holds; one taken out by removeExpression is no longer among them
    // and is not deleted here.
    for (ECompList* list : lists_)
        delete list;
}

void EPlotter::writeToText(TextStream* out) const
{
    out->writeString("-plot-");
}

ScriptObject* EPlotter::getScriptForm(ScriptPosition* position)
{
    return MScriptForms::unknown(position);
}

// An index out of range, negative ones included, gives null.
ECompList* EPlotter::getComponentList(int i) const
{
    return i >= 0 && i < static_cast<int>(lists_.size()) ? lists_[static_cast<size_t>(i)] : nullptr;
}

int EPlotter::getIndexOfList(const ECompList* list) const
{
    const auto it = std::find(lists_.begin(), lists_.end(), list);
    return it == lists_.end() ? -1 : static_cast<int>(it - lists_.begin());
}

// A null list stands for coming in from outside, so it gives the last one; after() mirrors this
// with the first.
ECompList* EPlotter::before(ECompList* list)
{
    if (!list)
        return lists_.empty() ? nullptr : lists_.back();
    const int i = getIndexOfList(list);
    // This one test covers both the first list (0) and a list that is not the plot's (-1).
    return i > 0 ? lists_[static_cast<size_t>(i - 1)] : nullptr;
}

ECompList* EPlotter::after(ECompList* list)
{
    if (!list)
        return lists_.empty() ? nullptr : lists_.front();
    const int i = getIndexOfList(list);
    // The test for i >= 0 matters: an unknown list has index -1, and i + 1 would otherwise name
    // the first list.
    return i >= 0 && i + 1 < static_cast<int>(lists_.size()) ? lists_[static_cast<size_t>(i + 1)] : nullptr;
}

// Takes ownership of the list and appends it. The plot is not marked as changed, so reading,
// cloning and layout can use this too; insertExpression marks it for an edit.
void EPlotter::addExpression(ECompList* list)
{
    list->setBoxType(ELineLayout::kGrayFrameBox);
    list->setParent(this);
    lists_.push_back(list);
}

// The list goes to the end, where removeExpression takes from. The selection returned covers its
// whole content, or is a caret at 0 when it is empty.
boost::shared_ptr<EEditorSelection> EPlotter::insertExpression(ECompList* list)
{
    addExpression(list);
    markChanged(true);
    if (list->getCount() > 0)
        return list->rangeToSelection(0, list->getCount());
    return list->positionToInsertion(0);
}

// Gives up the last list, which then belongs to the caller. With fewer than two lists nothing is
// removed and null is returned, so a plot keeps at least one expression.
ECompList* EPlotter::removeExpression()
{
    if (lists_.size() < 2)
        return nullptr;
    ECompList* list = lists_.back();
    lists_.pop_back();
    list->setParent(nullptr);
    markChanged(true);
    return list;
}

// The order of the reads is the order in the stream: maximum, minimum, then the variable. Numbers
// become text of six significant digits, so 0.1234567 gives "0.123457".
void EPlotter::readLegacyAxis(TLegacyInStream* in, QString* variable, QString* minimum, QString* maximum)
{
    maximum->setNum(in->readDouble(), 'g', 6);
    minimum->setNum(in->readDouble(), 'g', 6);
    *variable = in->readQString(true);
}

void EPlotter::readLegacyLists(TLegacyInStream* in)
{
    // A negative count passes the check below, runs no loop and ends with the single empty list
    // added at the end.
    const int n = in->readShort();
    // Each list holds at least its own four-byte count.
    if (qint64(n) * 4 > in->bytesLeft())
        throw TIOException("legacy plot: more lists than bytes left");
    for (int i = 0; i < n; ++i) {
        auto* list = new ECompList();
        // The list joins the plot before it is read, so that the destructor frees it should the
        // reading throw halfway.
        addExpression(list);
        list->readFromLegacy(in);
    }
    if (lists_.empty())
        addExpression(new ECompList());
}

void EPlotter::readLists(TInStream* in)
{
    // Each list needs at least its own count on the stream.
    const int n = in->readShort();
    for (int i = 0; i < n; ++i) {
        auto* list = new ECompList();
        addExpression(list);
        list->readFrom(in);
    }
    // A count of zero still leaves one empty list, since layout and input work on at least one.
    if (lists_.empty())
        addExpression(new ECompList());
}

// Writes the count and then the lists in order, which is how readLists takes them back; the two
// must change together.
void EPlotter::writeLists(TOutStream* out)
{
    out->writeShort(static_cast<short>(lists_.size()));
    for (ECompList* list : lists_)
        list->writeTo(out);
}

// The clones are appended, so the copy should come without lists of its own; it owns what it gets.
void EPlotter::cloneListsInto(EPlotter* copy, TResolver* resolver) const
{
    for (ECompList* list : lists_)
        copy->addExpression(static_cast<ECompList*>(list->clone(resolver)));
}

// Null when the plot is in no document or the document has no view; Qt then shows a message box
// without a parent.
QWidget* EPlotter::dialogParent() const
{
    EDocument* document = getDocument();
    TView* view = document ? document->getView() : nullptr;
    return view ? view->dialogParent() : nullptr;
}

bool EPlotter::respondsToCommand(int id)
{
    switch (id) {
    case CommandId::ElementOptions:
    case CommandId::InsertPlotExpression: return true;
    // The same limit as in removeExpression: the last remaining expression cannot go.
    case CommandId::RemovePlotExpression: return lists_.size() > 1;
    case CommandId::ComputePlot: return GGateway::getInstance() && GGateway::getInstance()->isOpen();
    default: return EStructComp::respondsToCommand(id);
    }
}

TTarvolinCommand* EPlotter::reactToCommand(int id)
{
    EDocument* document = getDocument();
    TView* view = document ? document->getView() : nullptr;
    switch (id) {
    case CommandId::ElementOptions: return new APlotParametersCommand(this);
    case CommandId::ComputePlot:
        // Asked again here because the engine may have closed since the command was offered. A
        // command that cannot be carried out leaves the switch and goes to the base class.
        if (respondsToCommand(id))
            return new APlotCommand(this);
        break;
    case CommandId::InsertPlotExpression:
        if (view)
            return new APlotInsertCommand(view, this);
        break;
    case CommandId::RemovePlotExpression:
        if (view && lists_.size() > 1)
            return new APlotRemoveCommand(view, this);
        break;
    default: break;
    }
    return EStructComp::reactToCommand(id);
}

TTarvolinCommand* EPlotter::reactToInternalKey(boost::shared_ptr<EEditorSelection> selection, int key,
                                               bool shift, bool control)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Control with Return inserts an expression; without a view the key is used up and nothing
        // happens. Return alone steps to the next expression, as Tab does.
        if (control) {
            EDocument* document = getDocument();
            if (TView* view = document ? document->getView() : nullptr)
                return new APlotInsertCommand(view, this);
            return nullptr;
        }
        return new ASPlotNextExpression(selection);
    }
    if (key == Qt::Key_Tab)
        return new ASPlotNextExpression(selection);
    if (key == Qt::Key_Backtab)
        return new ASPlotPreviousExpression(selection);
    return EStructComp::reactToInternalKey(selection, key, shift, control);
}

void EPlotter::readScale(TInStream* in)
{
    const float stored = in->readFloat();
    // Valid scales lie above 0 and up to 100. Anything else becomes 90, NaN too, since both
    // comparisons fail for it.
    scale_ = stored > 0.0f && stored <= 100.0f ? stored : 90.0f;
}

// Ascents are negative and descents positive, measured from the basepoint, which lies on the first
// list's baseline. The picture and top margin therefore count into the ascent, the further lists
// into the descent.
void EPlotter::computeLayout(EGraphics* g)
{
    // The code below takes lists_.front(), which needs at least one list.
    if (lists_.empty())
        addExpression(new ECompList());
    if (picture_.isNull() || picture_.width() == 0)
        picture_ = getDefaultPixmap();
    const float product = static_cast<float>(g->getMaxWidth()) * scale_;
    // Rounds to the nearest pixel: a maximum width of 455 at 90 percent is 409.5 and gives 410.
    // The height follows the picture's proportions, cut to a whole pixel: a 300 by 200 picture
    // becomes 410 by 273.
    pictureWidth_ = static_cast<int>(std::floor(product / 100.0 + 0.5));
    pictureHeight_ = picture_.width() > 0 ? picture_.height() * pictureWidth_ / picture_.width() : 0;
    const int margin = g->scaleFixedPoints(kMarginPoints, false);
    spacing_ = g->scaleFixedPoints(kSpacingPoints, false);

    ECompList* first = lists_.front();
    first->computeLayout(g);
    // With a first ascent of -12, margin 3, picture height 200 and spacing 5 this is -220.
    coreAscent_ = first->getAscent() - margin - pictureHeight_ - spacing_;
    int depth = first->getDescent();
    int widest = std::max(pictureWidth_, first->getWidth());
    for (size_t i = 1; i < lists_.size(); ++i) {
        ECompList* list = lists_[i];
        list->computeLayout(g);
        // Adds the gap and the list's full height. After a first descent of 4, a list with ascent
        // -10 and descent 3 brings the depth to 4 + 5 + 3 + 10 = 22.
        depth += spacing_ + list->getDescent() - list->getAscent();
        widest = std::max(widest, list->getWidth());
    }
    coreDescent_ = depth + margin;
    coreWidth_ = widest + 2 * g->scaleFixedPoints(kMarginPoints, true);
    changed_ = false;
    resetToCore();
}

// Places the lists from the measures computeLayout left, so the layout must be computed first.
void EPlotter::setBasepoint(const QPoint& p)
{
    EStructComp::setBasepoint(p);
    const int centre = p.x() + coreWidth_ / 2;
    int y = p.y();
    ECompList* previous = nullptr;
    for (ECompList* list : lists_) {
        // From baseline to baseline: a descent of 4, spacing 5 and a next ascent of -10 move y
        // down by 19. The steps must match the depth summed in computeLayout.
        if (previous)
            y = y + previous->getDescent() + spacing_ - list->getAscent();
        list->setBasepoint(QPoint(centre - list->getCoreWidth() / 2, y));
        // Each list is centred by its core width and then widened on both sides to fill the plot:
        // a core of 100 in a plot of 300 grows by 100 left and right.
        const int grow = (coreWidth_ - list->getCoreWidth()) / 2;
        list->expandLeft(grow);
        list->expandRight(grow);
        previous = list;
    }
}

// Found from the basepoint and the last layout, so it holds once both are set. Drawing, mouse
// handling and the picture selection share it.
QRect EPlotter::getPictureRect() const
{
    const int left = basepoint_.x() + (coreWidth_ - pictureWidth_) / 2;
    const int firstAscent = lists_.empty() ? 0 : lists_.front()->getAscent();
    // The last row of the picture, inclusive. With the baseline at 500, first ascent -12 and
    // spacing 5 it is 482; a height of 200 then puts the top at 483 - 200 = 283.
    const int bottom = basepoint_.y() + firstAscent - spacing_ - 1;
    return QRect(QPoint(left, bottom - pictureHeight_ + 1), QSize(pictureWidth_, pictureHeight_));
}

void EPlotter::draw(EGraphics* g)
{
    const int x = basepoint_.x();
    const int y = basepoint_.y();
    // A QRect made of two corners includes both, so this one is coreWidth_ - 1 wide and descent_ -
    // ascent_ - 1 high.
    g->drawRect(QRect(QPoint(x, y + ascent_), QPoint(x + coreWidth_ - 2, y + descent_ - 2)));
    if (!picture_.isNull())
        g->drawPixmap(getPictureRect().topLeft(), pictureWidth_, picture_);
    if (lists_.empty())
        return;
    // The dividing line runs through the middle of the gap above a list: baseline 500, ascent -12
    // and spacing 5 give 486.
    int lineY = y + lists_.front()->getAscent() - spacing_ / 2;
    ECompList* previous = nullptr;
    for (ECompList* list : lists_) {
        // Moves on by the previous list's height and one gap, which lands in the middle of the
        // next gap.
        if (previous)
            lineY += previous->getDescent() - previous->getAscent() + spacing_;
        g->movePen(QPoint(x, lineY));
        g->drawLine(coreWidth_ - 1, 0);
        list->draw(g);
        previous = list;
    }
}

// The picture is tried first, then the lists; a point in neither sets the caret beside the plot.
TTracker* EPlotter::reactToMouse(TView* view, const QPoint& point, bool shift, bool command)
{
    const QRect r = getPictureRect();
    if (r.contains(point))
        return new EWholePictureTracker(
            view, point, boost::shared_ptr<EWholePictureSelection>(new EPlotPictureSelection(this)));
    for (ECompList* list : lists_)
        if (list->containsPoint(point))
            return list->reactToMouse(view, point, shift, command);
    return trackCaretBesidePicture(view, point, this, r);
}

// Returns a new list of the parsed expressions, or null once the user has been told of one that
// does not parse. Empty lists are skipped, so the result may hold fewer entries than lists_, or
// none.
ScriptList* EPlotter::parsedExpressions()
{
    std::vector<ScriptNode*> trees;
    for (size_t i = 0; i < lists_.size(); ++i) {
        ECompList* list = lists_[i];
        if (list->getCount() == 0)
            continue;
        PMathParser parser(list, false);
        ScriptNode* tree = parser.doParse();
        // The error symbol would reach the engine as a variable named
        // "Error", and the guessed variables would keep that name.
        if (parser.hasErrors()) {
            // The number is the list's position in the plot, empty ones counted: a faulty second
            // list is called 2 even when the first is empty.
            QString message =
                QCoreApplication::translate("EPlotter", "Expression %1 of the plot is not mathematics:\n%2")
                    .arg(i + 1)
                    .arg(list->stringForm());
            // A character the user can find and mend (a typed '*' most
            // often) is named on a line of its own.
            const QString reason = parser.errorReason();
            if (!reason.isEmpty())
                message += QLatin1Char('\n') + reason;
            refuse(message);
            return nullptr;
        }
        trees.push_back(tree);
    }
    auto* expressions = new ScriptList(trees);
    expressions->validate();
    return expressions;
}

// The plot may be gone when doPlotOptions returns, so its lifeline is taken beforehand. After
// false the caller must not assume that the plot still exists.
bool EPlotter::mendRanges()
{
    const std::weak_ptr<const void> alive = lifeline();
    const bool mended = doPlotOptions();
    return mended && !alive.expired();
}

void EPlotter::refuse(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("EPlotter", "Plot"), QString(),
                    QMessageBox::Ok, dialogParent());
    // The message can quote what the user typed; as plain text, a '<' in it is not taken for
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    if (EDocument* document = getDocument())
        if (TView* view = document->getView())
            view->setStatusMessage(QCoreApplication::translate("EPlotter", "Plot failed"));
    // Waits for the user and runs an event loop meanwhile, so the status message is set before it.
    box.exec();
}

TView* EPlotter::ownView() const
{
    EDocument* document = getDocument();
    return document ? document->getView() : nullptr;
}

// The engine hands over the view of the window that started it, which need
// not be the plot's own and may be gone: the plot reports to its own view.
void EPlotter::replotComplete(const QString& imagePath, TView*)
{
    // An empty path means there is no picture to read; the empty message leaves it at a note in
    // the status line, without a box.
    if (imagePath.isEmpty()) {
        replotFailed(QString(), nullptr);
        return;
    }
    // The receiver is owned by the plot and goes with it, and the reader then drops the outcome.
    // That is what allows the callback to capture this.
    if (!pictureReceiver_)
        pictureReceiver_ = std::make_unique<QObject>();
    // What the plot asked for: the engine's picture size, and the plot's
    // width on the page in the screen's pixels.
    GGateway* gateway = GGateway::getInstance();
    const QSize asked = gateway ? QSize(gateway->plotWidth(), gateway->plotHeight()) : QSize();
    const qreal pixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // A count rather than a flag, since a further picture may arrive while one is still being
    // read.
    ++picturesReading_;
    EPlotPictureReader::readLater(imagePath, EPlotPictureBound::forPlot(asked, pictureWidth_, pixelRatio),
                                  pictureReceiver_.get(), [this](EPlotPicture picture) {
                                      // Lowered first, so that this read no longer counts when
                                      // takePicture tells the outcome.
                                      --picturesReading_;
                                      takePicture(std::move(picture));
                                  });
}

void EPlotter::takePicture(EPlotPicture picture)
{
    // The refusal may be empty, when the file held no picture; replotFailed then shows no box.
    if (picture.image.isNull()) {
        replotFailed(picture.refusal, nullptr);
        return;
    }
    picture_ = QPixmap::fromImage(std::move(picture.image));
    markChanged(true);
    // The new picture may have other proportions, and the plot's height depends on them.
    invalidateLayout();
    if (TView* view = ownView())
        view->invalidate();
    GGateway::tellPlotOutcome();
}

void EPlotter::replotFailed(const QString& message, TView*)
{
    // Told before the view is looked up, so that the outcome is reported for a plot without a view
    // too.
    GGateway::tellPlotOutcome();
    TView* view = ownView();
    if (!view)
        return;
    const QString failed = QCoreApplication::translate("EPlotter", "Plot failed");
    view->setStatusMessage(message.isEmpty() ? failed : failed + QStringLiteral(": ") + message);
    if (message.isEmpty())
        return;
    // The engine's reason (a range or expression it refused, an error of its
    // own) goes in a box, as the plot's own refusals do. The answer may come
    // in the middle of the engine's socket handling: the box does not wait.
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("EPlotter", "Plot"),
                                QString(), QMessageBox::Ok, view->dialogParent());
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setObjectName(QStringLiteral("plotMessage"));
    // The box outlives this call, as open() returns at once; it deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void EPlotter::replotRangeRefused(const GRangeRefusal& refusal, const QString&, TView*)
{
    GGateway::tellPlotOutcome();
    TView* view = ownView();
    if (!view)
        return;
    const PlotRanges::Refusal told = PlotRanges::refusal(refusal);
    // One refusal is kept per axis: a new one replaces the old one for the same axis and leaves
    // the others.
    refused_.erase(std::remove_if(refused_.begin(), refused_.end(),
                                  [&told](const PlotRanges::Refusal& r) { return r.axis == told.axis; }),
                   refused_.end());
    refused_.push_back(told);
    view->setStatusMessage(QCoreApplication::translate("EPlotter", "Plot failed") + QStringLiteral(": ")
                           + told.fault.message);
    // The answer may come in the middle of the engine's socket handling: the
    // dialog, which waits, opens after it.
    const std::weak_ptr<const void> alive = lifeline();
    // The timer's context is the application, not the plot, so it fires even if the plot has gone
    // meanwhile. The weak pointer is therefore checked before this is used, and the view is looked
    // up afresh.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
        if (alive.expired())
            return;
        if (TView* own = ownView())
            own->postCommand(new APlotCommand(this));
    });
}

// Writes an array of one column, with the picture as its first row. The row break comes before
// each list, so none is left over at the end.
void EPlotter::exportListsToTeX(ETeXWriter* out) const
{
    out->writeString("\\fbox{$\\begin{array}{c}");
    out->writePicture(picture_, true);
    for (ECompList* list : lists_) {
        out->writeString("\\\\ ");
        list->exportToTeX(out);
    }
    out->writeString("\\end{array}$} ");
}
