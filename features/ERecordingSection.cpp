// Recording sections: recording the steps run inside them, storing the text
// with the entries, and playback as a walk over (entry, stage). A section that
// goes while it plays back leaves the view a caret outside itself, so the view
// never keeps a selection that refers to a dead section.
#include "features/ERecordingSection.h"

#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "features/ARecordingCommand.h"
#include "features/ERecordingHost.h"
#include "features/ERecordingRegistry.h"
#include "features/ERecordingSelection.h"
#include "features/RecordingPalette.h"
#include "framework/TCommandIds.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TView.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QTimer>
#include <QWidget>

namespace {

// The smallest stored entry: type, count, one text length and the two
// string counts.
constexpr int kMinEntryBytes = 2 + 2 + 4 + 4 + 4;
// Both flows take the section's whole width.
constexpr float kFullWidth = 100.0f;
// The grey frame stops short of the block's bottom so that two sections in a
// row do not share an edge.
constexpr int kFrameBottomInset = 2;
// Long enough to read a step's input before its action shows, short enough
// that a recording of a dozen steps plays in under a minute.
constexpr int kStepIntervalMs = 1500;

// Tests a range, so it relies on the recording commands having consecutive ids; an id placed
// between the two ends would be sent to ARecordingCommand as well.
bool isRecordingCommand(int id)
{
    return id >= CommandId::ToggleRecording && id <= CommandId::PlaybackBack;
}

// A function-local static, built at first use and shared by all sections; setting an observer
// therefore replaces the previous one.
ERecordingSection::PlaybackObserver& playbackObserver()
{
    static ERecordingSection::PlaybackObserver observer;
    return observer;
}

} // namespace

void ERecordingSection::setPlaybackObserver(PlaybackObserver observer)
{
    playbackObserver() = std::move(observer);
}

// Reports current_ and stage_ as they stand, so callers move the position first. With an empty
// observer the test fails and the event is dropped.
void ERecordingSection::tellObserver(PlaybackEvent event) const
{
    if (const PlaybackObserver& observer = playbackObserver())
        observer(event, current_, stage_);
}

void ERecordingSection::FlowFree::operator()(ETextFlow* flow) const
{
    if (flow)
        flow->free();
}

ERecordingSection::ERecordingSection()
    : textFlow_(new ETextFlow(this, kFullWidth)), registry_(std::make_unique<ScriptNodeRegistry>()),
      stepInterval_(kStepIntervalMs)
{}

ERecordingSection::ERecordingSection(ETextFlow* flow, const std::vector<ERecordingEntry*>& entries)
    : textFlow_(flow), registry_(std::make_unique<ScriptNodeRegistry>()), stepInterval_(kStepIntervalMs)
{
    // The flow comes from elsewhere, typically a clone, so its parent has to be turned to this
    // section.
    claimOwnership(flow);
    // Must be open before the loop: clone() builds its trees in whichever arena is current.
    ERecordingRegistry arena(registry_.get());
    for (ERecordingEntry* entry : entries)
        appendEntry(entry->clone());
}

// The order matters: the timer stops first, then playback lets go of the entries' paragraphs and
// the view's selection, and the entries go last.
ERecordingSection::~ERecordingSection()
{
    stopStepping();
    if (displaying_)
        abandonPlayback();
    // The QPointer turns null if the palette died first. A palette that has since moved to another
    // section is left connected there.
    if (palette_ && palette_->getSection() == this)
        palette_->connectTo(nullptr);
    // Done here and not left to the members' destructors: registry_ is declared after entries_, so
    // it would be destroyed first and the entries would outlive the arena of their trees.
    deleteEntries();
}

void ERecordingSection::initialState()
{
    textFlow_->appendElement(new EParagraph(EParFormat::kDisplayed));
}

// Keeps entries_ and entryView_ in the same order. The plain pointer is taken before the move,
// which leaves the parameter null.
void ERecordingSection::appendEntry(std::unique_ptr<ERecordingEntry> entry)
{
    entryView_.push_back(entry.get());
    entries_.push_back(std::move(entry));
}

// Drops the plain pointers, then the entries, then the nodes, all with the section's arena current
// so that deleteAll() does not reach the trees of others.
void ERecordingSection::deleteEntries()
{
    ERecordingRegistry arena(registry_.get());
    entryView_.clear();
    entries_.clear();
    ScriptNode::deleteAll();
}

RecordingPalette* ERecordingSection::getPalette() const
{
    return palette_;
}

ETextFlow* ERecordingSection::getFlowOnScreen() const
{
    return displayFlow_ ? displayFlow_.get() : textFlow_.get();
}

ETextFlow* ERecordingSection::flowFor(const EGraphics* g) const
{
    // A printer prints the section's own text, as the printing bands say.
    return g->isPrinting() ? textFlow_.get() : getFlowOnScreen();
}

// During playback this is the view it started in; otherwise the document's view, or null for a
// section without a document. Callers have to check.
TView* ERecordingSection::view() const
{
    if (playbackView_)
        return playbackView_;
    EDocument* document = getDocument();
    return document ? document->getView() : nullptr;
}

// --- element ----------------------------------------------------------------

EElement* ERecordingSection::clone(TResolver* resolver)
{
    // Copies the section's own text and the entries, even during playback. The copy starts with
    // recording and playback off and the default step interval.
    return new ERecordingSection(static_cast<ETextFlow*>(textFlow_->clone(resolver)), entryView_);
}

void ERecordingSection::claimOwnership(ETextFlow* flow)
{
    flow->setParent(this);
}

// Text flow, entry count, entries: readFrom takes them in this same order, so the two must change
// together.
void ERecordingSection::writeTo(TOutStream* out)
{
    textFlow_->writeTo(out);
    out->writeInt(int(entries_.size()));
    for (const auto& entry : entries_)
        entry->writeTo(out);
}

void ERecordingSection::readFrom(TInStream* in)
{
    textFlow_->readFrom(in);
    ERecordingRegistry arena(registry_.get());
    const int n = in->readCount(kMinEntryBytes);
    for (int i = 0; i < n; ++i) {
        // Declared after the arena scope and appended only once read whole: if reading throws, the
        // half-read entry is destroyed while the section's arena is still current, and entryView_
        // never lists it.
        auto entry = std::make_unique<ERecordingEntry>();
        entry->readFrom(in);
        appendEntry(std::move(entry));
    }
}

void ERecordingSection::doPostRead()
{
    textFlow_->doPostRead();
}

void ERecordingSection::exportToTeX(ETeXWriter* out) const
{
    textFlow_->exportToTeX(out);
}

void ERecordingSection::writeToText(TextStream* out) const
{
    textFlow_->writeToText(out);
}

void ERecordingSection::writeToHTML(EHTMLBlockWriter* out) const
{
    textFlow_->writeToHTML(out);
}

void ERecordingSection::invalidateLayout()
{
    // Both flows: printing during playback lays out the text flow, which
    // must be laid out again for the screen when playback ends.
    layoutStale_ = true;
    textFlow_->invalidateLayout();
    if (displayFlow_)
        displayFlow_->invalidateLayout();
}

// --- container --------------------------------------------------------------

int ERecordingSection::getNextPositionInFlow() const
{
    ETextFlow* flow = getFlow();
    const int i = flow ? flow->indexOf(this) : -1;
    // The place just behind the section: at index 3 it answers 4. Without a flow, or when the flow
    // does not list the section, it answers 0.
    return i < 0 ? 0 : i + 1;
}

void ERecordingSection::markChanged(bool changed)
{
    layoutStale_ = true;
    if (parent_)
        parent_->markChanged(changed);
}

void ERecordingSection::install(TView* view, bool final)
{
    // Asked before the base class passes the installation on, since the host settles the palette
    // when the chain ends. A view that is no host is skipped.
    if (auto* host = dynamic_cast<ERecordingHost*>(view))
        host->requestRecordingPalette(this);
    TEventLocus::install(view, final);
}

// Playback and editing exclude each other: while playing, only the playback commands are accepted,
// and a comment needs recording switched on.
bool ERecordingSection::respondsToCommand(int id)
{
    switch (id) {
    case CommandId::ToggleRecording:
    case CommandId::ClearRecording: return !displaying_;
    case CommandId::CommentRecording: return !displaying_ && recording_;
    case CommandId::TogglePlayback: return true;
    case CommandId::PlaybackForward:
    case CommandId::PlaybackBack: return displaying_;
    default: break;
    }
    // While playing, other commands are refused here without asking the base class.
    return displaying_ ? false : TEventLocus::respondsToCommand(id);
}

TTarvolinCommand* ERecordingSection::reactToCommand(int id)
{
    if (isRecordingCommand(id))
        return new ARecordingCommand(this, id);
    return TEventLocus::reactToCommand(id);
}

// Opens an entry for a step; its result follows through recordResult. The trees are cloned after
// the arena switch, so the entry holds copies that live in the section's arena, apart from the
// caller's trees.
void ERecordingSection::recordComputation(int type, QString commandName, ScriptNode* tree, ScriptNode* second)
{
    if (!tree)
        return;
    ERecordingRegistry arena(registry_.get());
    ScriptNode* first = tree->clone();
    ScriptNode* secondCopy = second ? second->clone() : nullptr;
    appendEntry(std::make_unique<ERecordingEntry>(RecordingType(type), commandName, first, secondCopy));
}

// The result goes to the newest entry, so the step's recordComputation has to come first.
void ERecordingSection::recordResult(ScriptNode* result)
{
    if (entries_.empty() || !result)
        return;
    ERecordingRegistry arena(registry_.get());
    entries_.back()->addResult(result->clone());
}

// --- block ------------------------------------------------------------------

short ERecordingSection::getStyle() const
{
    return textFlow_->getStyle();
}

void ERecordingSection::setStyle(EStyleEntry* entry)
{
    textFlow_->setStyle(entry);
    layoutStale_ = true;
}

void ERecordingSection::setFormat(const EParFormat* format)
{
    textFlow_->setFormat(format);
    layoutStale_ = true;
}

std::vector<EParagraph*> ERecordingSection::getAllParagraphs()
{
    return textFlow_->getAllParagraphs();
}

void ERecordingSection::getLines(std::vector<EPrintingLine*>& lines) const
{
    textFlow_->getLines(lines);
}

EElement* ERecordingSection::ownerOfPoint(const QPoint& p)
{
    return textFlow_->ownerOfPoint(p);
}

void ERecordingSection::hide()
{
    getFlowOnScreen()->hideAll();
    layoutStale_ = true;
}

void ERecordingSection::show()
{
    getFlowOnScreen()->showAll();
    layoutStale_ = true;
}

TCursor ERecordingSection::classifyCursor(TView* view, const QPoint& p, bool shift)
{
    if (displaying_)
        return TCursor::arrowCursor();
    return textFlow_->classifyCursor(view, p, shift);
}

// --- layout -----------------------------------------------------------------

TTracker* ERecordingSection::reactToMouse(TView* view, const QPoint& point, bool shift, bool control)
{
    // The pictures on screen are not the section's own text, so a click must not be handed to that
    // hidden flow.
    if (displaying_)
        return nullptr;
    return textFlow_->reactToMouse(view, point, shift, control);
}

bool ERecordingSection::needsLayout()
{
    return layoutStale_ || getFlowOnScreen()->needsLayout();
}

void ERecordingSection::computeLayout(EGraphics* g)
{
    width_ = g->getMaxWidth();
    // The height is not known yet; setOrigin takes it from the flow, so it has to follow
    // computeLayout before the height is used.
    height_ = 0;
    flowFor(g)->computeLayout(g);
    layoutStale_ = false;
}

void ERecordingSection::setOrigin(const QPoint& origin, EGraphics* g)
{
    EBlockLayout::setOrigin(origin, g);
    ETextFlow* flow = flowFor(g);
    flow->setOrigin(origin, g);
    height_ = flow->getHeight();
}

void ERecordingSection::draw(EGraphics* g)
{
    // The flow is drawn first because the highlights go over paragraphs already drawn. Printing
    // ends after the text, with neither highlights nor frame.
    flowFor(g)->draw(g);
    if (g->isPrinting())
        return;
    if (displaying_ && current_ < int(entries_.size()))
        entries_[size_t(current_)]->drawAdornments(g);
    QRect r = getExtendedLocation();
    r.setBottom(r.bottom() - kFrameBottomInset);
    g->frameRectGray(r);
}

// --- recording and playback -------------------------------------------------

void ERecordingSection::connectTo(RecordingPalette* palette)
{
    palette_ = palette;
    if (!palette)
        return;
    // The palette learns its section before it gets the state, and updatePalette later relies on
    // that link. Passing null merely forgets the palette.
    palette->connectTo(this);
    palette->setState(recording_, displaying_);
}

void ERecordingSection::updatePalette()
{
    // A palette since connected to another section shows that one's state.
    if (palette_ && palette_->getSection() == this)
        palette_->setState(recording_, displaying_);
}

void ERecordingSection::toolbarClicked(int id)
{
    // Playback walks the document from the section on, as the menu commands
    // may: a long document still being read is read whole first, and a rest
    // found damaged leaves the click undone.
    if (EDocument* document = getDocument(); document && !document->finishReading())
        return;
    TView* v = view();
    if (TTarvolinCommand* command = reactToCommand(id)) {
        if (v) {
            v->postCommand(command);
        } else {
            // With no view to post to, the command is run and deleted here.
            command->redo();
            delete command;
        }
    }
    // The arrow keys must reach the view at once.
    if (auto* widget = dynamic_cast<QWidget*>(view())) {
        widget->setFocus(Qt::OtherFocusReason);
        widget->activateWindow();
    }
}

// Flips the flag only: entries already recorded stay, and later steps are added behind them.
void ERecordingSection::toggleRecording()
{
    recording_ = !recording_;
    updatePalette();
}

void ERecordingSection::commentRecording()
{
    if (entries_.empty())
        return;
    TView* v = view();
    QInputDialog dialog(v ? v->dialogParent() : nullptr);
    dialog.setWindowTitle(QCoreApplication::translate("ERecordingSection", "Enter Comment"));
    dialog.setLabelText(QCoreApplication::translate("ERecordingSection", "Enter a comment:"));
    dialog.resize(400, 100);
    // Cancelling or leaving the text empty keeps the comment the entry has, although addComment
    // would take an empty text as a removal.
    if (dialog.exec() != QDialog::Accepted || dialog.textValue().isEmpty())
        return;
    entries_.back()->addComment(dialog.textValue());
}

void ERecordingSection::clearRecording()
{
    // The playback flow lists the entries' paragraphs: it goes first.
    if (displaying_)
        toggleDisplay();
    // recording_ keeps its value, so steps run afterwards begin a new list at once.
    deleteEntries();
}

// The entries own these paragraphs, so they must be taken out before the flow is freed or
// refilled. Removing from the end leaves the other indexes unchanged.
void ERecordingSection::emptyDisplayFlow()
{
    if (!displayFlow_)
        return;
    while (displayFlow_->getCount() > 0) {
        // The paragraph stays with its entry and forgets the flow.
        EDocBlock* block = displayFlow_->removeElement(displayFlow_->getCount() - 1);
        block->setParent(nullptr);
    }
}

void ERecordingSection::repaint()
{
    if (TView* v = view())
        v->invalidate();
}

void ERecordingSection::toggleDisplay()
{
    // Fetched before the branch below clears playbackView_, so the saved selection returns to the
    // view playback ran in.
    TView* v = view();
    if (displaying_) {
        stopStepping();
        emptyDisplayFlow();
        displayFlow_.reset();
        displaying_ = false;
        // Moved to a local, and the playback state reset, before the view is called: while the old
        // selection is installed, the section already answers as one that is not playing.
        boost::shared_ptr<ESelection> saved = std::move(savedSelection_);
        savedSelection_.reset();
        playbackSelection_.reset();
        playbackView_ = nullptr;
        if (v && saved)
            v->setSelection(saved, true);
        tellObserver(PlaybackEvent::Over);
    } else {
        if (entries_.empty())
            return;
        stage_ = 0;
        current_ = 0;
        // An entry keeps its stage from an earlier playback, so it is set back before its
        // paragraphs are asked for.
        entries_.front()->setAnimationState(ERecordingEntry::kShowInput);
        displayFlow_.reset(new ETextFlow(this, kFullWidth));
        for (EParagraph* p : entries_.front()->getDisplayedParagraphs())
            displayFlow_->appendElement(p);
        displaying_ = true;
        if (v) {
            // Saved before the playback selection replaces it. Without a view, playback still
            // runs, just with no selection to change.
            savedSelection_ = v->getSelection();
            playbackView_ = v;
            playbackSelection_.reset(new ERecordingSelection(this));
            v->setSelection(playbackSelection_, true);
        }
        if (!stepper_) {
            stepper_ = std::make_unique<QTimer>();
            // The lambda may hold this because the section owns the timer, which cannot outlive
            // it.
            QObject::connect(stepper_.get(), &QTimer::timeout, [this] {
                // At the last picture the timer stops but the picture stays. Two entries make 2 x
                // 3 = 6 pictures: the first shows at the start, five ticks bring the others, and
                // the sixth reports Held.
                if (displaying_ && stepForward())
                    return;
                stopStepping();
                if (displaying_)
                    tellObserver(PlaybackEvent::Held);
            });
        }
        // At the default 1500 ms, twelve entries of three stages take 12 x 3 x 1.5 = 54 seconds
        // until Held.
        stepper_->start(stepInterval_);
        tellObserver(PlaybackEvent::Picture);
    }
    updatePalette();
    markChanged(false);
    repaint();
}

bool ERecordingSection::isStepping() const
{
    return stepper_ && stepper_->isActive();
}

void ERecordingSection::setStepInterval(int milliseconds)
{
    // Kept for the next start and also handed to an existing timer, so a playback under way
    // changes its pace.
    stepInterval_ = milliseconds;
    if (stepper_)
        stepper_->setInterval(milliseconds);
}

void ERecordingSection::stopStepping()
{
    if (stepper_)
        stepper_->stop();
}

// Needs playback to be on and current_ to name an entry. The stage is set first because it decides
// which paragraphs the entry hands out.
void ERecordingSection::redisplay()
{
    ERecordingEntry* entry = entries_[size_t(current_)].get();
    entry->setAnimationState(ERecordingEntry::AnimationState(stage_));
    emptyDisplayFlow();
    for (EParagraph* p : entry->getDisplayedParagraphs())
        displayFlow_->appendElement(p);
    markChanged(false);
    if (TView* v = view()) {
        // Each picture gets a new selection. The member must follow the one given to the view,
        // since abandonPlayback compares the two.
        playbackSelection_.reset(new ERecordingSelection(this));
        v->setSelection(playbackSelection_, true);
    }
    repaint();
    tellObserver(PlaybackEvent::Picture);
}

// Walks the stages of an entry, then the next entry. With two entries, (0, 2) goes to (1, 0),
// while (1, 2) answers false and leaves position and screen alone.
bool ERecordingSection::stepForward()
{
    if (stage_ < ERecordingEntry::kShowOutcome) {
        ++stage_;
    } else if (current_ + 1 < int(entries_.size())) {
        ++current_;
        stage_ = ERecordingEntry::kShowInput;
    } else {
        return false;
    }
    redisplay();
    return true;
}

void ERecordingSection::advanceDisplay()
{
    if (!displaying_)
        return;
    stopStepping();
    // A step past the last picture ends playback.
    if (!stepForward())
        toggleDisplay();
}

// The mirror of stepForward: (1, 0) goes back to (0, 2). At (0, 0) the position stays and the same
// picture is shown again, but stepping by itself has stopped.
void ERecordingSection::rewindDisplay()
{
    if (!displaying_)
        return;
    stopStepping();
    if (stage_ > ERecordingEntry::kShowInput) {
        --stage_;
    } else if (current_ > 0) {
        --current_;
        stage_ = ERecordingEntry::kShowOutcome;
    }
    redisplay();
}

// Follows the chain of handlers from the selection outwards until it meets this section. A null
// selection, or a handler that is no event locus, ends the walk with false.
bool ERecordingSection::selectionIsInside(const boost::shared_ptr<ESelection>& selection) const
{
    // The section has several bases, so it is converted to the handler type once and compared as
    // that.
    const TEventHandler* self = this;
    TEventHandler* handler = selection.get();
    while (handler) {
        if (handler == self)
            return true;
        auto* locus = dynamic_cast<TEventLocus*>(handler);
        handler = locus ? locus->getNextHandler() : nullptr;
    }
    return false;
}

// The destructor's way to end playback: unlike toggleDisplay it neither updates the palette nor
// marks the section changed or repaints.
void ERecordingSection::abandonPlayback()
{
    emptyDisplayFlow();
    displayFlow_.reset();
    displaying_ = false;
    TView* v = playbackView_;
    boost::shared_ptr<ESelection> saved = std::move(savedSelection_);
    // Steps in only if the view still holds the playback selection; one made elsewhere since then
    // stays.
    if (v && playbackSelection_ && v->getSelection() == playbackSelection_) {
        // The saved selection may lie in this section's own text.
        if (!saved || selectionIsInside(saved)) {
            EDocument* document = v->getDocument();
            saved = document ? document->getHomeInsertion() : boost::shared_ptr<ESelection>();
        }
        v->setSelection(saved, true);
    }
    // Released only after the view has been given another selection.
    playbackSelection_.reset();
    playbackView_ = nullptr;
    tellObserver(PlaybackEvent::Over);
}
