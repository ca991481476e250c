// Recording entries: building the playback paragraphs from the trees, the
// stored body (trees as JSON text), choosing what each stage shows and
// drawing its highlights. An entry whose result never arrived has nothing to
// hold back, so its stages 0 and 1 show every input paragraph it has.
#include "features/ERecordingEntry.h"

#include "calculation/MathCompMaker.h"
#include "document/EEditorSelection.h"
#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/ESelection.h"
#include "document/ETextContainer.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/JSONMaker.h"
#include "mathmodel/JSONParser.h"
#include "mathmodel/MoverVisitor.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/TargetVisitor.h"

#include <QByteArray>

namespace {

// The label's style is the code style, drawn at the base size.
constexpr short kLabelStyle = 4;
constexpr short kLabelSizeLevel = 0;
// Colour stage of the target's frame: the current pen.
constexpr int kTargetFrameStage = 3;

boost::shared_ptr<ESelection> rangeOf(ScriptPosition* position)
{
    if (!position)
        return boost::shared_ptr<ESelection>();
    ETextContainer* container = position->getStart().getContainer();
    if (!container)
        return boost::shared_ptr<ESelection>();
    return container->rangeToSelection(position->getStart().getIndex(), position->getEnd().getIndex());
}

template <class Visitor>
boost::shared_ptr<ESelection> flaggedRange(ScriptNode* tree)
{
    if (!tree)
        return boost::shared_ptr<ESelection>();
    Visitor visitor;
    tree->accept(&visitor);
    return rangeOf(visitor.getPosition());
}

} // namespace

void ERecordingEntry::ParagraphFree::operator()(EParagraph* p) const
{
    if (p)
        p->free();
}

ERecordingEntry::ERecordingEntry() = default;

ERecordingEntry::ERecordingEntry(RecordingType type, const QString& commandName, ScriptNode* tree,
                                 ScriptNode* second)
    : type_(type), commandName_(commandName)
{
    appendExpression(tree);
    if (second)
        appendExpression(second);
    deriveSelections();
}

ERecordingEntry::~ERecordingEntry()
{
    mover_.reset();
    target_.reset();
    // The arena deletes the trees; the entry only gives up its hold on them.
    for (ScriptNode* tree : expressions_)
        tree->free();
}

void ERecordingEntry::appendExpression(ScriptNode* tree)
{
    // The keep mark protects the tree from sweeps of the arena it lives in.
    tree->validate();
    expressions_.push_back(tree);
    ParagraphPtr paragraph(new EParagraph(EParFormat::kDisplayed));
    MathCompMaker::build(tree, paragraph.get());
    paragraphs_.push_back(std::move(paragraph));
}

void ERecordingEntry::deriveSelections()
{
    mover_ = flaggedRange<MoverVisitor>(expressions_.empty() ? nullptr : expressions_[0]);
    ScriptNode* targetTree = nullptr;
    if (type_ == kRecordDrop)
        targetTree = expressions_.size() >= 2 ? expressions_[1] : nullptr;
    else if (!expressions_.empty())
        targetTree = expressions_[0];
    target_ = flaggedRange<TargetVisitor>(targetTree);
}

std::unique_ptr<ERecordingEntry> ERecordingEntry::clone() const
{
    if (expressions_.empty())
        return std::make_unique<ERecordingEntry>();
    ScriptNode* first = expressions_[0]->clone();
    ScriptNode* second = nullptr;
    ScriptNode* result = nullptr;
    if (type_ == kRecordDrop) {
        second = expressions_.size() >= 2 ? expressions_[1]->clone() : nullptr;
        result = expressions_.size() >= 3 ? expressions_[2]->clone() : nullptr;
    } else {
        result = expressions_.size() >= 2 ? expressions_[1]->clone() : nullptr;
    }
    auto copy = std::make_unique<ERecordingEntry>(type_, commandName_, first, second);
    if (result)
        copy->addResult(result);
    if (!comment_.isEmpty())
        copy->addComment(comment_);
    return copy;
}

EParagraph* ERecordingEntry::addResult(ScriptNode* result)
{
    appendExpression(result);
    return paragraphs_.back().get();
}

void ERecordingEntry::addComment(const QString& comment)
{
    comment_ = comment;
    commentParagraph_.reset();
    if (comment.isEmpty())
        return;
    commentParagraph_.reset(new EParagraph(EParFormat::kText));
    commentParagraph_->appendPlainText(comment);
}

bool ERecordingEntry::hasResult() const
{
    return int(expressions_.size()) > inputCount();
}

std::vector<EParagraph*> ERecordingEntry::getParagraphs() const
{
    std::vector<EParagraph*> out;
    for (const ParagraphPtr& p : paragraphs_)
        out.push_back(p.get());
    return out;
}

std::vector<EParagraph*> ERecordingEntry::getDisplayedParagraphs() const
{
    std::vector<EParagraph*> out;
    if (commentParagraph_)
        out.push_back(commentParagraph_.get());
    size_t shown = paragraphs_.size();
    // Before the outcome the result is held back; a step that never got one
    // shows all its inputs, over which its highlights are drawn.
    if (state_ != kShowOutcome && hasResult())
        shown -= 1;
    for (size_t i = 0; i < shown; ++i)
        out.push_back(paragraphs_[i].get());
    return out;
}

// --- storage ---------------------------------------------------------------

std::string ERecordingEntry::storedText(ScriptNode* tree)
{
    return JSONMaker::toJSON(tree, true);
}

void ERecordingEntry::writeTo(TOutStream* out) const
{
    out->writeShort(short(type_));
    out->writeShort(short(expressions_.size()));
    for (ScriptNode* tree : expressions_) {
        const std::string text = storedText(tree);
        out->writeInt(int(text.size()));
        for (char c : text)
            out->writeChar(c);
    }
    out->writeQString(commandName_);
    out->writeQString(comment_);
}

void ERecordingEntry::readFrom(TInStream* in)
{
    type_ = RecordingType(qint32(in->readShort()));
    const int n = in->readShort();
    if (n < kMinExpressions || n > kMaxExpressions)
        throw TIOException();
    for (int i = 0; i < n; ++i) {
        // The length must fit in what is left of the section's body.
        const qint32 length = in->readCount(1);
        QByteArray bytes(length, '\0');
        if (length > 0)
            in->readBytes(reinterpret_cast<unsigned char*>(bytes.data()), length);
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        appendExpression(JSONParser(bytes.toStdString()).doParse());
    }
    commandName_ = in->readQString();
    addComment(in->readQString());
    deriveSelections();
}

std::string ERecordingEntry::JSONForm() const
{
    std::string out = "{\"kind\":";
    switch (type_) {
    case kRecordEvaluate: out += "\"eval\""; break;
    case kRecordShuffle: out += "\"shuffle\""; break;
    default: out += "\"drop\""; break;
    }
    out += ",\"exprs\":[";
    for (size_t i = 0; i < expressions_.size(); ++i) {
        if (i > 0)
            out += ',';
        out += storedText(expressions_[i]);
    }
    out += "],\"commandName\":\"";
    out += JSONMaker::escape(commandName_.toUtf8().toStdString());
    out += "\",\"comment\":\"";
    out += JSONMaker::escape(comment_.toUtf8().toStdString());
    out += "\"}";
    return out;
}

// --- playback highlights ---------------------------------------------------

void ERecordingEntry::drawLabel(EGraphics* g, const QRect& r) const
{
    // The text starts 15 pixels right of the reference with its baseline on
    // the reference's middle, in a grey box with a 5-pixel margin.
    const int mid = (r.top() + r.bottom()) / 2;
    g->pushDownSize(kLabelSizeLevel);
    g->setStyle(kLabelStyle);
    const QRect t = g->textFrame(commandName_);
    g->fillRectGray(QRect(QPoint(r.right() + 10, mid + t.top() - 5),
                          QPoint(r.right() + 20 + (t.right() - t.left()), mid + t.bottom() + 5)));
    g->movePen(QPoint(r.right() + 15, mid));
    g->drawText(commandName_);
    g->popDownSize();
}

void ERecordingEntry::drawAdornments(EGraphics* g) const
{
    if (state_ == kShowOutcome)
        return;
    if (mover_)
        g->invertRectangle(mover_->rectForm());
    if (state_ != kShowAction)
        return;
    switch (type_) {
    case kRecordEvaluate:
        if (mover_)
            drawLabel(g, mover_->rectForm());
        break;
    case kRecordShuffle:
        if (target_) {
            const QRegion region = target_->regionForm();
            g->frameRegion(region, kTargetFrameStage);
            drawLabel(g, region.boundingRect());
        }
        break;
    default:
        if (target_)
            g->frameRegion(target_->regionForm(), kTargetFrameStage);
        break;
    }
}
