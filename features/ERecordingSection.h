// A block with a text flow of its own in which the user calculates; while its
// recording is on, every evaluate, shuffle and drop run inside it becomes an
// entry with the step's trees and result. Playback shows the entries one at a
// time in three stages in place of the section's text: started, it steps on
// by itself up to the last picture, and the palette's step buttons or the
// arrow keys take over from it. Its trees live in a node arena of its own, so
// the sweeps of the main arena never touch them.
#pragma once

#include "document/EContainer.h"
#include "document/EDocBlock.h"
#include "features/ERecordingEntry.h"
#include "mathmodel/ScriptNode.h"

#include <QPointer>
#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>
#include <vector>

class ESelection;
class ETextFlow;
class QTimer;
class RecordingPalette;

class ERecordingSection : public EContainer, public EDocBlock {
public:
    // An empty section with an empty text flow.
    ERecordingSection();
    // Takes the flow; the entries are copied into the new section's arena.
    ERecordingSection(ETextFlow* flow, const std::vector<ERecordingEntry*>& entries);
    ~ERecordingSection() override;

    // The first content of a section the user inserts: one empty equation.
    void initialState();

    // Element
    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagRecS; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream*) override {}
    void doPostRead() override;
    void exportToTeX(ETeXWriter* out) const override;
    void writeToText(TextStream* out) const override;
    // The text flow only: a page has no way to play the entries back.
    void writeToHTML(EHTMLBlockWriter* out) const override;
    void invalidateLayout() override;

    // Container and event locus
    EElement* elementCast() const override { return const_cast<ERecordingSection*>(this); }
    TEventHandler* getNextHandler() const override { return parent_; }
    ETextFlow* getTextFlow() const override { return getFlow(); }
    int getNextPositionInFlow() const override;
    void markChanged(bool changed) override;
    void claimOwnership(ETextFlow* flow);
    void install(TView* view, bool final) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    bool wantsToRecord() override { return recording_ && !displaying_; }
    void recordComputation(int recordingType, QString commandName, ScriptNode* tree,
                           ScriptNode* second) override;
    void recordResult(ScriptNode* result) override;

    // Block
    short getStyle() const override;
    void setStyle(EStyleEntry* entry) override;
    void setFormat(const EParFormat* format) override;
    bool isParagraph() const override { return false; }
    // Printing, slides and hit tests see the section's own text, also
    // during playback.
    std::vector<EParagraph*> getAllParagraphs() override;
    void getLines(std::vector<EPrintingLine*>& lines) const override;
    EElement* ownerOfPoint(const QPoint& p) override;
    void hide() override;
    void show() override;
    TCursor classifyCursor(TView* view, const QPoint& p, bool shift) override;

    // Layout
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    bool needsLayout() override;
    void computeLayout(EGraphics* g) override;
    void setOrigin(const QPoint& origin, EGraphics* g) override;
    void draw(EGraphics* g) override;

    // The palette and the recording commands
    void connectTo(RecordingPalette* palette);
    void toolbarClicked(int commandId);
    void toggleRecording();
    void commentRecording();
    void clearRecording();
    // Starting playback also starts stepping through it; stopping ends both.
    void toggleDisplay();
    // The user's own steps: stepping by itself stops.
    void advanceDisplay();
    void rewindDisplay();
    // Whether playback is still stepping on by itself.
    bool isStepping() const;
    // How long each picture shows while playback steps by itself.
    void setStepInterval(int milliseconds);

    // What playback tells an observer: a picture shown (its entry and stage,
    // from 0), the last picture held when stepping by itself ends there, and
    // the end of playback. The end-to-end probe registers the one observer
    // there is, to follow playback by its state instead of by the screen.
    enum class PlaybackEvent { Picture, Held, Over };
    using PlaybackObserver = std::function<void(PlaybackEvent event, int entry, int stage)>;
    static void setPlaybackObserver(PlaybackObserver observer);

    ETextFlow* getOwnFlow() const { return textFlow_.get(); }
    // The flow on screen: the playback flow while playing, else the own flow.
    ETextFlow* getFlowOnScreen() const;
    const std::vector<ERecordingEntry*>& getEntries() const { return entryView_; }
    bool isRecording() const { return recording_; }
    bool isDisplaying() const { return displaying_; }
    int getCurrentEntry() const { return current_; }
    int getStage() const { return stage_; }
    RecordingPalette* getPalette() const;

private:
    struct FlowFree {
        void operator()(ETextFlow* flow) const;
    };
    using FlowPtr = std::unique_ptr<ETextFlow, FlowFree>;

    ETextFlow* flowFor(const EGraphics* g) const;
    void appendEntry(std::unique_ptr<ERecordingEntry> entry);
    void deleteEntries();
    TView* view() const;
    void updatePalette();
    // Fills the playback flow with what the current entry shows at the stage.
    void redisplay();
    void tellObserver(PlaybackEvent event) const;
    // One step forward; false, changing nothing, at the last picture.
    bool stepForward();
    void stopStepping();
    void emptyDisplayFlow();
    void repaint();
    // Playback ends with no change to the view's selection (the section goes).
    void abandonPlayback();
    bool selectionIsInside(const boost::shared_ptr<ESelection>& selection) const;

    FlowPtr textFlow_;
    FlowPtr displayFlow_;
    std::vector<std::unique_ptr<ERecordingEntry>> entries_;
    // The same entries as plain pointers, for readers and the HTML writer.
    std::vector<ERecordingEntry*> entryView_;
    int current_ = 0;
    boost::shared_ptr<ESelection> savedSelection_;
    // The playback selection made current, and the view it went to.
    boost::shared_ptr<ESelection> playbackSelection_;
    TView* playbackView_ = nullptr;
    int stage_ = 0;
    // The section's own node arena: every tree of its entries lives there.
    std::unique_ptr<ScriptNodeRegistry> registry_;
    QPointer<RecordingPalette> palette_;
    // Steps playback on while it runs by itself; made when playback first starts.
    std::unique_ptr<QTimer> stepper_;
    int stepInterval_;
    bool displaying_ = false;
    bool recording_ = false;
};
