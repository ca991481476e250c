// One recorded calculation step of a recording section: the step's trees,
// the rule's name, an optional comment and a displayed-equation paragraph per
// tree, from which playback shows the step in three stages (input, action,
// outcome) with the moved and targeted parts highlighted. Trees live in the
// owning section's node arena; the section switches to it around every call
// here that builds or reads trees.
#pragma once

#include <QRect>
#include <QString>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class EGraphics;
class EParagraph;
class ESelection;
class ScriptNode;
class TInStream;
class TOutStream;

// The kind of a recorded step; the stored and the recording-call values.
enum RecordingType : qint32 { kRecordEvaluate = 0, kRecordShuffle = 1, kRecordDrop = 2 };

class ERecordingEntry {
public:
    enum AnimationState : qint32 { kShowInput = 0, kShowAction = 1, kShowOutcome = 2 };

    // Stored expression counts: the inputs and at most one result.
    static constexpr int kMinExpressions = 1;
    static constexpr int kMaxExpressions = 3;

    // Empty, for reading.
    ERecordingEntry();
    // Takes the trees as they are; the second is the drop's target equation.
    ERecordingEntry(RecordingType type, const QString& commandName, ScriptNode* tree, ScriptNode* second);
    ~ERecordingEntry();
    ERecordingEntry(const ERecordingEntry&) = delete;
    ERecordingEntry& operator=(const ERecordingEntry&) = delete;

    // A deep copy in the current arena, at stage 0.
    std::unique_ptr<ERecordingEntry> clone() const;
    // Appends the tree and its paragraph; answers the paragraph (still owned here).
    EParagraph* addResult(ScriptNode* result);
    // An empty comment removes the comment paragraph.
    void addComment(const QString& comment);

    void writeTo(TOutStream* out) const;
    // A count outside 1..3 or a length that cannot fit is damage (throws).
    void readFrom(TInStream* in);
    std::string JSONForm() const;

    void setAnimationState(AnimationState state) { state_ = state; }
    AnimationState getAnimationState() const { return state_; }
    // What playback shows at the current stage, in order; owned by the entry.
    std::vector<EParagraph*> getDisplayedParagraphs() const;
    // The highlights of the stage, over paragraphs already laid out and drawn.
    void drawAdornments(EGraphics* g) const;

    RecordingType getType() const { return type_; }
    const QString& getCommandName() const { return commandName_; }
    const QString& getComment() const { return comment_; }
    const std::vector<ScriptNode*>& getExpressions() const { return expressions_; }
    EParagraph* getCommentParagraph() const { return commentParagraph_.get(); }
    // One per expression, in the same order.
    std::vector<EParagraph*> getParagraphs() const;
    const boost::shared_ptr<ESelection>& getMoverSelection() const { return mover_; }
    const boost::shared_ptr<ESelection>& getTargetSelection() const { return target_; }
    // Whether a tree beyond the step's inputs (one, two for a drop) arrived.
    bool hasResult() const;

    // The JSON text a tree is stored as (marks on), or the fixed error text.
    static std::string storedText(ScriptNode* tree);

private:
    struct ParagraphFree {
        void operator()(EParagraph* p) const;
    };
    using ParagraphPtr = std::unique_ptr<EParagraph, ParagraphFree>;

    void appendExpression(ScriptNode* tree);
    void deriveSelections();
    int inputCount() const { return type_ == kRecordDrop ? 2 : 1; }
    void drawLabel(EGraphics* g, const QRect& reference) const;

    RecordingType type_ = kRecordEvaluate;
    std::vector<ScriptNode*> expressions_;
    QString commandName_;
    QString comment_;
    ParagraphPtr commentParagraph_;
    std::vector<ParagraphPtr> paragraphs_;
    AnimationState state_ = kShowInput;
    // Ranges inside the paragraphs above; they go before the paragraphs do.
    boost::shared_ptr<ESelection> mover_;
    boost::shared_ptr<ESelection> target_;
};
