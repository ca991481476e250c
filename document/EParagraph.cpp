// Storage, numbering, layout and the editing helpers of a paragraph. Runs of
// characters of one style are stored as character blocks; a label is stored as
// a shared reference so that references to it and the paragraph share it.
#include "document/EParagraph.h"
#include "document/TLegacyInStream.h"

#include "document/EPrintingLine.h"

#include "document/EBlockSpanRange.h"
#include "document/ECharacterBlock.h"
#include "document/ECharacterComp.h"
#include "document/EDocument.h"
#include "document/EFormatDictionary.h"
#include "document/EGraphics.h"
#include "document/EHTMLBlockWriter.h"
#include "document/ELabelTracker.h"
#include "document/EParagraphInsertion.h"
#include "document/EParagraphRange.h"
#include "document/EParagraphRegistry.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/EStructComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETeXWriter.h"
#include "document/ETextFlow.h"
#include "document/ETextLayout.h"
#include "document/SelectionTracker.h"
#include "document/SpaceLayout.h"
#include "document/TextStream.h"
#include "document/WordLayout.h"
#include "framework/TEditorFactory.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TResolver.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <typeinfo>

EParagraph::EParagraph() : format_(EFormatDictionary::getInstance()->getFormat(EParFormat::kText)) {}

EParagraph::EParagraph(EParFormat::ParKind kind) : format_(EFormatDictionary::getInstance()->getFormat(kind))
{
    reference_ = format_->generateReference(this);
}

EParagraph::EParagraph(EParagraph* source, int first, TResolver* resolver)
    : format_(source->format_), fragment_(source->fragment_)
{
    if (source->reference_) {
        reference_ = format_->generateReference(this);
        if (resolver && reference_)
            resolver->publisherChanged(source->reference_, reference_);
    }
    for (int i = std::max(first, 0); i < source->getCount(); ++i)
        appendElement(static_cast<ETextComp*>(source->getComponent(i)->clone(resolver)));
}

EParagraph::~EParagraph()
{
    if (registry_)
        registry_->unregisterParagraph(this);
    delete reference_;
    if (strayElement_)
        strayElement_->free();
}

EElement* EParagraph::clone(TResolver* resolver)
{
    return new EParagraph(this, 0, resolver);
}

TTypeDescriptor EParagraph::variety() const
{
    return gTagPara;
}

bool EParagraph::isEquation() const
{
    return format_->getKind() == EParFormat::kDisplayed || format_->getKind() == EParFormat::kEquation;
}

// Registry

EParagraphRegistry* EParagraph::findRegistry() const
{
    EDocument* d = getDocument();
    return d ? d->getRegistry() : nullptr;
}

void EParagraph::joinRegistry(EParagraphRegistry* r, int asked)
{
    r->registerParagraph(this, asked);
}

int EParagraph::makeParagraphID()
{
    if (paragraphID_ != 0)
        return paragraphID_;
    if (EParagraphRegistry* r = findRegistry())
        r->issueID(this);
    return paragraphID_;
}

// Components

void EParagraph::claimOwnership(ETextComp* c)
{
    c->setParent(this);
    // The level the paragraph sets its own text at, as a change of kind
    // gives its components: a formula typed, pasted or read into a title is
    // as large as one that was there when the paragraph became a title.
    c->setDownSize(format_->getBaseDownSize(this));
}

void EParagraph::releaseOwnership(ETextComp* c)
{
    c->setParent(nullptr);
}

void EParagraph::appendText(const QString& text, short style)
{
    EStyleEntry* entry = gStyles->findEntry(style);
    for (QChar ch : text)
        appendElement(entry->getComponent(ch));
    markChanged(true);
}

void EParagraph::appendPlainText(const QString& text)
{
    appendText(text, EStyleDictionary::kText);
}

void EParagraph::appendMathText(const QString& text)
{
    appendText(text, EStyleDictionary::kMath);
}

void EParagraph::appendTabs(int n)
{
    EStyleEntry* entry = gStyles->findEntry(getDefaultStyle());
    for (int i = 0; i < n; ++i)
        appendElement(entry->getComponent(QChar(9)));
    markChanged(true);
}

int EParagraph::getLeadingTabCount() const
{
    int n = 0;
    while (n < getCount() && getComponent(n)->isCharacter() && getComponent(n)->getCharacter() == QChar(9))
        ++n;
    return n;
}

QString EParagraph::stringForm() const
{
    QString s;
    for (ETextComp* c : elements_)
        if (c->isCharacter())
            s.append(c->getCharacter());
    return s;
}

void EParagraph::freeAll()
{
    if (ETextFlow* flow = directFlow())
        flow->noteBlockStale(this);
    clearUnits();
    for (ETextComp* c : elements_) {
        releaseOwnership(c);
        c->free();
    }
    elements_.clear();
    valid_ = false;
}

EParagraph* EParagraph::breakParagraph(int count)
{
    count = clampPosition(count);
    auto* head = new EParagraph(format_->getKind());
    std::vector<ETextComp*> moved(elements_.begin(), elements_.begin() + count);
    elements_.erase(elements_.begin(), elements_.begin() + count);
    for (ETextComp* c : moved) {
        releaseOwnership(c);
        head->appendElement(c);
    }
    head->fragment_ = true;
    fragment_ = true;
    markChanged(true);
    return head;
}

void EParagraph::mergeParagraph(EParagraph* head)
{
    join(head, true);
}

void EParagraph::appendParagraph(EParagraph* tail)
{
    join(tail, false);
}

void EParagraph::join(EParagraph* other, bool inFront)
{
    std::vector<ETextComp*> moved = other->elements_;
    other->elements_.clear();
    for (ETextComp* c : moved)
        other->releaseOwnership(c);
    elements_.insert(inFront ? elements_.begin() : elements_.end(), moved.begin(), moved.end());
    for (ETextComp* c : moved)
        claimOwnership(c);
    delete other;
    fragment_ = false;
    markChanged(true);
}

// Styles and format

short EParagraph::getRangeStyle(int start, int end) const
{
    start = clampPosition(start);
    end = clampPosition(end);
    if (start >= end)
        return getDefaultStyle();
    const short first = getComponent(start)->getStyle();
    for (int i = start + 1; i < end; ++i)
        if (getComponent(i)->getStyle() != first)
            return EStyleDictionary::kMixed;
    return first;
}

short EParagraph::getStyle() const
{
    return getRangeStyle(0, getCount());
}

void EParagraph::setRangeStyle(EStyleEntry* entry, int start, int end)
{
    start = clampPosition(start);
    end = clampPosition(end);
    for (int i = start; i < end; ++i) {
        ETextComp* old = getComponent(i);
        ETextComp* replacement = old->setStyle(entry);
        if (replacement != old) {
            elements_[size_t(i)] = replacement;
            claimOwnership(replacement);
        }
    }
    markChanged(true);
}

void EParagraph::setStyle(EStyleEntry* entry)
{
    setRangeStyle(entry, 0, getCount());
}

void EParagraph::setFormat(const EParFormat* f)
{
    // The same kind again keeps the label, and with it every reference to it.
    if ((f ? f : gDefaultParagraphFormat) == format_) {
        markChanged(true);
        return;
    }
    format_ = f ? f : gDefaultParagraphFormat;
    delete reference_;
    reference_ = format_->generateReference(this);
    markNumberingChanged();
    const short level = format_->getBaseDownSize(this);
    for (ETextComp* c : elements_)
        c->setDownSize(level);
    markChanged(true);
}

ERefSource* EParagraph::takeLabel()
{
    ERefSource* label = reference_;
    reference_ = nullptr;
    if (label) {
        label->setParagraph(nullptr);
        label->notifySubscribers();
        markNumberingChanged();
        markChanged(true);
    }
    return label;
}

void EParagraph::restoreLabel(ERefSource* label)
{
    if (label == reference_)
        return;
    delete reference_;
    reference_ = label;
    if (label) {
        label->setParagraph(this);
        label->notifySubscribers();
    }
    markNumberingChanged();
    markChanged(true);
}

// Numbering

void EParagraph::advanceSectionCode(ESectionCode& code)
{
    if (reference_)
        reference_->advanceSectionCode(code);
    else
        format_->advanceSectionCode(code);
    if (code != sectionCode_) {
        sectionCode_ = code;
        // A paragraph at a guessed height has no units that show the old
        // number: it shows the new one once it is laid out. Dropping the
        // guess instead laid out at once every paragraph read below a
        // section or an equation in a long document.
        if (estimated_)
            return;
        clearUnits();
        valid_ = false;
    }
}

// Change and layout

ETextFlow* EParagraph::directFlow() const
{
    ETextFlow* flow = parent_ ? parent_->getTextFlow() : nullptr;
    return flow && static_cast<EContainer*>(flow) == parent_ ? flow : nullptr;
}

void EParagraph::markChanged(bool changed)
{
    clearUnits();
    valid_ = false;
    if (ETextFlow* flow = directFlow())
        flow->markBlockChanged(this, changed);
    else if (parent_)
        parent_->markChanged(changed);
}

void EParagraph::markNumberingChanged()
{
    if (ETextFlow* flow = directFlow())
        flow->markNumberingStale();
}

void EParagraph::invalidateLayout()
{
    for (ETextComp* c : elements_)
        c->invalidateLayout();
    // Fonts or styles may have changed: what a row paints is no longer told
    // by its units.
    forgetRowsShown();
    clearUnits();
    valid_ = false;
    if (ETextFlow* flow = directFlow())
        flow->noteBlockStale(this);
}

TEventHandler* EParagraph::getNextHandler() const
{
    return parent_;
}

int EParagraph::getNextPositionInFlow() const
{
    ETextFlow* flow = getFlow();
    if (!flow)
        return 0;
    const size_t index = flow->indexOfBlock(this);
    return index < flow->getBlocks().size() ? int(index) + 1 : 0;
}

int EParagraph::lineIndent(bool firstLine, EGraphics* g)
{
    return firstLine ? format_->firstLineIndent(this, g) : format_->subsequentLineIndent(this, g);
}

void EParagraph::narrowInsertion(QRect& rect)
{
    format_->narrowInsertion(this, rect);
}

int EParagraph::getFirstLineAscent() const
{
    const std::vector<ETextLayout*>& layouts = units();
    return layouts.empty() ? 0 : layouts.front()->getAscent();
}

void EParagraph::setParent(EContainer* c)
{
    EDocBlock::setParent(c);
    // Units are only ever rebuilt on the context of the flow they were let
    // go in: elsewhere the paragraph is laid out afresh.
    if (unitsDropped_) {
        unitsDropped_ = false;
        valid_ = false;
    }
}

void EParagraph::clearUnits()
{
    clearLayout();
    unitsDropped_ = false;
    estimated_ = false;
}

void EParagraph::estimate(int height)
{
    forgetRowsShown();
    clearUnits();
    unitsDropped_ = true;
    estimated_ = true;
    valid_ = true;
    height_ = height;
}

void EParagraph::dropEstimate()
{
    if (!estimated_)
        return;
    clearUnits();
    valid_ = false;
}

void EParagraph::notePlainUnits()
{
    plainUnits_ = std::all_of(layouts_.begin(), layouts_.end(), [](const ETextLayout* unit) {
        return dynamic_cast<const WordLayout*>(unit) || dynamic_cast<const SpaceLayout*>(unit)
               || dynamic_cast<const NewLineMarker*>(unit);
    });
}

bool EParagraph::dropUnits()
{
    if (unitsDropped_ || !valid_ || !shown_ || !plainUnits_ || reference_ || layouts_.empty())
        return false;
    forgetRowsShown();
    clearLayout();
    layouts_.shrink_to_fit();
    unitsDropped_ = true;
    return true;
}

void EParagraph::restoreLayout() const
{
    if (!unitsDropped_)
        return;
    auto* self = const_cast<EParagraph*>(this);
    if (EDocument* d = getDocument()) {
        d->restoreUnits(self);
        if (!unitsDropped_)
            return;
    }
    // Nowhere to build them: the next layout pass does.
    self->unitsDropped_ = false;
    self->estimated_ = false;
    self->valid_ = false;
    if (ETextFlow* flow = directFlow())
        flow->noteBlockStale(self);
}

EParagraph* EParagraph::previousInFlow() const
{
    ETextFlow* flow = directFlow();
    if (!flow)
        return nullptr;
    const std::vector<EDocBlock*>& blocks = flow->getBlocks();
    // Blocks stack downwards, so this one is found by bisection over the
    // tops; blocks of no height share a top, hence the walk over equals.
    const int top = origin_.y();
    auto it = std::partition_point(blocks.begin(), blocks.end(),
                                   [top](const EDocBlock* b) { return b->getOrigin().y() < top; });
    while (it != blocks.end() && (*it)->getOrigin().y() == top && *it != this)
        ++it;
    if (it == blocks.end() || *it != this)
        it = std::find(blocks.begin(), blocks.end(), this);
    if (it == blocks.begin() || it == blocks.end())
        return nullptr;
    const EDocBlock* before = *(it - 1);
    return before->isParagraph() ? static_cast<EParagraph*>(const_cast<EDocBlock*>(before)) : nullptr;
}

void EParagraph::buildDroppedUnits(EGraphics* g)
{
    unitsDropped_ = false;
    // Spacing before a paragraph depends on the one above it, as in a pass.
    EParagraph* previous = g->getPreviousParagraph();
    g->setPreviousParagraph(previousInFlow());
    std::vector<ETextLayout*> built;
    buildLayouts(built);
    notePrevious(g->getPreviousParagraph());
    format_->computeLayout(this, built, layouts_, g);
    layouts_.shrink_to_fit();
    g->setPreviousParagraph(previous);
    if (estimated_) {
        // Built for the first time: what kind of units they are is new.
        estimated_ = false;
        notePlainUnits();
    }
}

void EParagraph::rebuildUnits(EGraphics* g)
{
    if (!unitsDropped_)
        return;
    buildDroppedUnits(g);
    format_->setBasepoint(layouts_, reference_, origin_, g);
    const int height = layouts_.empty() ? 0 : layouts_.back()->getExtendedLocation().bottom() - origin_.y();
    if (height != height_) {
        // Built on another context than the one they were let go on: the
        // blocks after this one must follow the new height. The box keeps
        // the old one until the flow places the paragraph again: the flow
        // adds up what each block it places grew by, and a height taken
        // here would be counted by nobody.
        valid_ = false;
        if (ETextFlow* flow = directFlow())
            flow->noteBlockStale(this);
    }
}

void EParagraph::notePrevious(const EParagraph* previous)
{
    laidOutAfter_ = previous ? previous->getFormat() : nullptr;
}

bool EParagraph::laidOutAfterAnother(const EParagraph* previous) const
{
    if (estimated_ || (layouts_.empty() && !unitsDropped_))
        return false;
    return laidOutAfter_ != (previous ? previous->getFormat() : nullptr);
}

void EParagraph::computeLayout(EGraphics* g)
{
    clearUnits();
    std::vector<ETextLayout*> units;
    buildLayouts(units);
    notePrevious(g->getPreviousParagraph());
    format_->computeLayout(this, units, layouts_, g);
    // Kept until the next change: no room for units that will not come.
    layouts_.shrink_to_fit();
    notePlainUnits();
    valid_ = false;
}

void EParagraph::setOrigin(const QPoint& at, EGraphics* g)
{
    changedRowsKnown_ = false;
    if (!shown_) {
        // A hidden line that ran past the page does no longer.
        width_ = std::min(width_, g->getRightEdge() - g->getLeftEdge());
        EBlockLayout::setOrigin(at, g);
        return;
    }
    if (estimated_) {
        // No units to place: the box alone moves.
        forgetRowsShown();
        width_ = g->getRightEdge() - g->getLeftEdge();
        EBlockLayout::setOrigin(at, g);
        if (!directFlow())
            g->getUpdateRegion() += getExtendedLocation();
        return;
    }
    if (valid_ && at == origin_)
        return;
    // Units let go are placed from scratch only when the paragraph moves
    // sideways; moving down or up needs nothing but the new origin.
    if (unitsDropped_ && !(valid_ && at.x() == origin_.x()))
        buildDroppedUnits(g);
    // A placed paragraph that only moves up or down, as every one after a
    // paragraph that changed its height does, shifts its units: placing them
    // again would give the same points one offset away.
    if (valid_ && plainUnits_ && at.x() == origin_.x()) {
        const int dy = at.y() - origin_.y();
        for (ETextLayout* unit : layouts_)
            unit->shiftVertically(dy);
        if (reference_)
            reference_->setBasepoint(reference_->getBasepoint() + QPoint(0, dy));
        EBlockLayout::setOrigin(at, g);
        if (!directFlow())
            g->getUpdateRegion() += getExtendedLocation();
        // The rows paint what they did, one offset away.
        if (rowsShown_ && g->reportsChangedRows()) {
            rowsShown_->origin = at;
            for (ShownRow& row : rowsShown_->rows) {
                row.top += dy;
                row.bottom += dy;
            }
        } else {
            rowsShown_.reset();
        }
        return;
    }
    format_->setBasepoint(layouts_, reference_, at, g);
    EBlockLayout::setOrigin(at, g);
    const int width = g->getRightEdge() - g->getLeftEdge();
    height_ = layouts_.empty() ? 0 : layouts_.back()->getExtendedLocation().bottom() - at.y();
    // Laid out again in place for a view: the rows that paint as they did
    // need no paint.
    std::unique_ptr<RowsShown> shown;
    if (g->reportsChangedRows() && !layouts_.empty()) {
        shown.reset(new RowsShown{at, width, {}});
        shownRows(shown->rows);
    }
    if (rowsShown_ && shown && rowsShown_->origin == at && rowsShown_->width == width) {
        const std::vector<ShownRow>& now = shown->rows;
        const std::vector<ShownRow>& was = rowsShown_->rows;
        changedTop_ = std::numeric_limits<int>::max();
        changedBottom_ = std::numeric_limits<int>::min();
        const auto widen = [this](const ShownRow& row) {
            changedTop_ = std::min(changedTop_, row.top);
            changedBottom_ = std::max(changedBottom_, row.bottom);
        };
        for (size_t i = 0; i < std::max(was.size(), now.size()); ++i) {
            if (i < was.size() && i < now.size() && was[i].known && now[i].known && was[i].top == now[i].top
                && was[i].bottom == now[i].bottom && was[i].key == now[i].key)
                continue;
            if (i < was.size())
                widen(was[i]);
            if (i < now.size())
                widen(now[i]);
        }
        changedRowsKnown_ = true;
    }
    rowsShown_ = std::move(shown);
    // A line that runs on past the page's right edge (an overlong unit)
    // widens the box to its end: the box is what paints, takes clicks and
    // sets how far a view scrolls.
    const int drawn =
        layouts_.empty() ? std::numeric_limits<int>::min() : drawnRight(0, layouts_.size() - 1, true);
    width_ = drawn > at.x() ? std::max(width, drawn - at.x() + 1) : width;
    // A flow reports the span of the blocks it placed as one rectangle.
    if (!directFlow())
        g->getUpdateRegion() += getExtendedLocation();
    valid_ = true;
}

bool EParagraph::takeChangedRows(int& top, int& bottom)
{
    if (!changedRowsKnown_)
        return false;
    changedRowsKnown_ = false;
    top = changedTop_;
    bottom = changedBottom_;
    return true;
}

void EParagraph::shownRows(std::vector<ShownRow>& rows) const
{
    rows.clear();
    // Besides its units the first row paints the label or the format's mark.
    size_t head = 0;
    ETextLayout::mixKey(head, reinterpret_cast<size_t>(format_));
    ETextLayout::mixKey(head, size_t(unsigned(getDefaultStyle())));
    ESectionCode code;
    getSectionCode(code);
    ETextLayout::mixKey(head, qHash(format_->makeLabelText(code)));
    if (reference_) {
        ETextLayout::mixKey(head, qHash(reference_->getLabelText()));
        const QRect label = reference_->getCoreLocation().translated(-getOrigin());
        for (const int v : {label.left(), label.top(), label.right(), label.bottom()})
            ETextLayout::mixKey(head, size_t(unsigned(v)));
    }
    // Keys hold places from the paragraph's origin: a paragraph moved up or
    // down paints its rows as before.
    const QPoint origin = getOrigin();
    for (const ETextLayout* unit : layouts_) {
        const QPoint at = unit->getBasepoint();
        if (rows.empty() || unit->isLineBreak())
            rows.push_back(
                {at.y() + unit->getAscent(), at.y() + unit->getDescent(), rows.empty() ? head : 0, true});
        ShownRow& row = rows.back();
        row.top = std::min(row.top, at.y() + unit->getAscent());
        row.bottom = std::max(row.bottom, at.y() + unit->getDescent());
        ETextLayout::mixKey(row.key, typeid(*unit).hash_code());
        ETextLayout::mixBoxKey(row.key, *unit, origin);
        row.known = unit->addPaintKey(row.key) && row.known;
    }
    if (reference_ && !rows.empty()) {
        const QRect label = reference_->getCoreLocation();
        rows.front().top = std::min(rows.front().top, label.top());
        rows.front().bottom = std::max(rows.front().bottom, label.bottom());
    }
}

int EParagraph::drawnRight(size_t first, size_t last, bool withLabel) const
{
    const std::vector<ETextLayout*>& layouts = units();
    int right = std::numeric_limits<int>::min();
    for (size_t i = first; i <= last && i < layouts.size(); ++i)
        if (!layouts[i]->isWhitespace() && !layouts[i]->isLineBreak())
            right = std::max(right, layouts[i]->getCoreLocation().right());
    if (withLabel && reference_)
        right = std::max(right, reference_->getCoreLocation().right());
    return right;
}

void EParagraph::forgetRowsShown()
{
    rowsShown_.reset();
}

void EParagraph::draw(EGraphics* g)
{
    if (!shown_)
        return;
    g->setStyle(getDefaultStyle());
    g->pushDownSize(format_->getBaseDownSize(this));
    // A paint of a few rows, or of a caret, skips the words away from it; a
    // unit's ink may lean out of its box (an italic letter, an accent), so a
    // unit is skipped only a quarter of its height away.
    QRect area;
    const bool limited = g->drawArea(area);
    const auto reaches = [&area](const QRect& box) {
        const int m = std::max(4, box.height() / 4);
        return box.adjusted(-m, -m, m, m).intersects(area);
    };
    // A unit wider than its line draws past its box, which the line ends at
    // the page's edge: its core tells where it draws.
    for (ETextLayout* unit : units())
        if (!limited || !unit->paintsOnlyItsRow()
            || reaches(unit->getExtendedLocation() | unit->getCoreLocation()))
            unit->draw(g);
    if (reference_) {
        if (!limited || reaches(reference_->getCoreLocation()))
            reference_->draw(g);
    } else
        format_->adornParagraph(this, g);
    g->popDownSize();
}

void EParagraph::getLines(std::vector<EPrintingLine*>& lines) const
{
    if (!shown_)
        return;
    const std::vector<ETextLayout*>& layouts = units();
    if (layouts.empty())
        return;
    const int n = static_cast<int>(layouts.size());
    int marker = 0;
    while (marker < n) {
        int end = marker + 1;
        while (end < n && !layouts[size_t(end)]->isLineBreak())
            ++end;
        const ETextLayout* m = layouts[size_t(marker)];
        const int baseline = m->getBasepoint().y();
        const int first = end > marker + 1 ? marker + 1 : marker;
        const int last = end > marker + 1 ? end - 1 : marker;
        // A line holding only its marker, other than a paragraph's only line,
        // has nothing to print but still takes its height.
        lines.push_back(new EPrintingLine(const_cast<EParagraph*>(this), first, last,
                                          baseline + m->getAscent(), baseline + m->getDescent()));
        marker = end;
    }
}

void EParagraph::drawLine(const EPrintingLine* line, EGraphics* g) const
{
    g->setStyle(getDefaultStyle());
    g->pushDownSize(format_->getBaseDownSize(this));
    const std::vector<ETextLayout*>& layouts = units();
    const int n = static_cast<int>(layouts.size());
    const EPrintingLine::Part& part = line->getPart();
    QPainter* painter = g->getPainter();
    const bool moved = painter && (part.shift != 0 || part.scale != 1.0);
    if (moved) {
        painter->save();
        painter->translate(0, part.shift);
        if (part.scale != 1.0 && line->getFirst() < n) {
            const qreal baseline = layouts[size_t(line->getFirst())]->getBasepoint().y();
            painter->translate(origin_.x(), baseline);
            painter->scale(part.scale, part.scale);
            painter->translate(-part.anchor, -baseline);
        }
    }
    const auto inPart = [&part](int x) { return x >= part.from && x < part.to; };
    if (line->getFirst() == 1) {
        if (reference_) {
            if (inPart(reference_->getCoreLocation().left()))
                reference_->draw(g);
        } else if (part.from == INT_MIN) {
            format_->adornParagraph(const_cast<EParagraph*>(this), g);
        }
    }
    for (int i = line->getFirst(); i <= line->getLast() && i < n; ++i) {
        ETextLayout* unit = layouts[size_t(i)];
        if (part.isWhole())
            unit->draw(g);
        else if (auto* word = dynamic_cast<WordLayout*>(unit))
            word->drawBetween(g, part.from, part.to);
        else if (inPart(unit->getCoreLocation().left()))
            unit->draw(g);
    }
    if (moved)
        painter->restore();
    g->popDownSize();
}

std::vector<EParagraph::PrintedRow> EParagraph::printedRows(const EPrintingLine& line, EGraphics* g) const
{
    std::vector<PrintedRow> rows;
    const std::vector<ETextLayout*>& layouts = units();
    const size_t first = size_t(line.getFirst());
    const size_t last = size_t(line.getLast());
    // A line of its marker alone draws nothing.
    if (first < 1 || first >= layouts.size() || last < first)
        return rows;
    const bool withLabel = first == 1;
    const int right = drawnRight(first, last, withLabel);
    const int left = origin_.x();
    // A paragraph of a column ends at the column's edge.
    const ETextFlow* flow = directFlow();
    const int edge = flow ? flow->getCoreLocation().right() + 1 : g->getRightEdge();
    if (right <= edge || edge <= left)
        return rows;
    g->setStyle(getDefaultStyle());
    g->pushDownSize(format_->getBaseDownSize(this));
    const qreal least = std::min(1.0, kLeastPrintedPointSize / std::max(1, g->getPointSize()));
    g->popDownSize();
    const qreal width = edge - left;
    const qreal fit = width / qreal(right - left);
    if (fit >= least) {
        EPrintingLine::Part part;
        part.scale = fit;
        part.anchor = left;
        rows.push_back({line.getTop(), line.getBottom(), part});
        return rows;
    }
    // Where a row may begin: at a unit, or in a word between two of its
    // characters; each such piece ends where the next may begin.
    struct Piece {
        int left;
        int right;
    };
    std::vector<Piece> pieces;
    for (size_t i = first; i <= last && i < layouts.size(); ++i) {
        const ETextLayout* unit = layouts[i];
        if (unit->isLineBreak() || unit->isWhitespace())
            continue;
        const auto* word = dynamic_cast<const WordLayout*>(unit);
        if (word && !word->getWidths().empty()) {
            const int x = word->getBasepoint().x();
            const std::vector<int>& widths = word->getWidths();
            for (size_t k = 0; k < widths.size(); ++k)
                pieces.push_back({x + (k == 0 ? 0 : widths[k - 1]), x + widths[k]});
            continue;
        }
        const QRect box = unit->getCoreLocation();
        pieces.push_back({box.left(), box.right() + 1});
    }
    if (withLabel && reference_) {
        const QRect box = reference_->getCoreLocation();
        pieces.push_back({box.left(), box.right() + 1});
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.left < b.left; });
    // Each row holds what ends within its room at the least size; a piece
    // wider than that room alone gets a row of its own, drawn smaller.
    const int baseline = layouts[first]->getBasepoint().y();
    const int pitch = int(std::ceil((line.getBottom() - line.getTop()) * least));
    const qreal room = width / least;
    int anchor = left;
    int from = INT_MIN;
    for (size_t k = 0; k < pieces.size();) {
        size_t end = k;
        int rowRight = anchor;
        while (end < pieces.size() && (end == k || pieces[end].right - anchor <= room)) {
            rowRight = std::max(rowRight, pieces[end].right);
            ++end;
        }
        EPrintingLine::Part part;
        part.shift = int(rows.size()) * pitch;
        part.scale = std::min(least, width / std::max(1, rowRight - anchor));
        part.anchor = anchor;
        part.from = from;
        part.to = end < pieces.size() ? pieces[end].left : INT_MAX;
        const int top = baseline + part.shift + int(std::floor((line.getTop() - baseline) * part.scale));
        const int bottom = baseline + part.shift + int(std::ceil((line.getBottom() - baseline) * part.scale));
        rows.push_back({top, bottom, part});
        if (end < pieces.size())
            anchor = from = pieces[end].left;
        k = end;
    }
    return rows;
}

void EParagraph::hide()
{
    forgetRowsShown();
    shown_ = false;
    height_ = 0;
}

void EParagraph::show()
{
    shown_ = true;
    invalidateLayout();
}

TTracker* EParagraph::reactToMouse(TView* view, const QPoint& point, bool shift, bool control)
{
    if (reference_ && reference_->containsPoint(point))
        return new ELabelTracker(view, point, reference_);
    const QRect core = getCoreLocation();
    QPoint q = point;
    if (q.x() < core.left())
        q.setX(core.left() + 1);
    else if (q.x() > core.right())
        q.setX(core.right() - 2);
    if (ETextLayout* unit = unitAt(q))
        return unit->reactToMouse(view, q, shift, control);
    // Below the last line, or beside a line shorter than the press height.
    return new SelectionTracker(view, point, positionToInsertion(getCount()), false);
}

TCursor EParagraph::classifyCursor(TView* view, const QPoint& p, bool shift)
{
    if (reference_ && reference_->containsPoint(p))
        return TCursor::arrowCursor();
    const QRect core = getCoreLocation();
    if (p.x() >= core.left() && p.x() <= core.right())
        if (ETextLayout* unit = unitAt(p))
            return unit->classifyCursor(view, p, shift);
    return TCursor::textCursor();
}

ETextLayout* EParagraph::unitAt(const QPoint& p) const
{
    for (ETextLayout* unit : units())
        if (unit->containsPoint(p))
            return unit;
    // A unit wider than its line draws on past its box, which the line's
    // justification ends at the page's edge.
    for (ETextLayout* unit : units())
        if (!unit->isWhitespace() && unit->getCoreLocation().contains(p))
            return unit;
    return nullptr;
}

boost::shared_ptr<EEditorSelection> EParagraph::positionToInsertion(int position)
{
    return boost::shared_ptr<EEditorSelection>(new EParagraphInsertion(this, clampPosition(position)));
}

boost::shared_ptr<EEditorSelection> EParagraph::rangeToSelection(int start, int end)
{
    return boost::shared_ptr<EEditorSelection>(new EParagraphRange(this, start, end));
}

// A drag that stays within the paragraph's height selects inside it; one that
// leaves it reaches into the neighbouring blocks of the flow.
boost::shared_ptr<EEditorSelection> EParagraph::expandToRange(int anchor, const QPoint& point)
{
    const QRect r = getExtendedLocation();
    if (point.y() >= r.top() && point.y() <= r.bottom()) {
        const int p = shallowLocatePoint(point);
        if (p == anchor)
            return positionToInsertion(anchor);
        return rangeToSelection(std::min(p, anchor), std::max(p, anchor));
    }
    return EBlockSpanRange::expandFromParagraph(this, anchor, point);
}

// Text

void EParagraph::writeToText(TextStream* out) const
{
    for (ETextComp* c : elements_)
        c->writeToText(out);
    out->writeParagraphBreak();
}

void EParagraph::writeToHTML(EHTMLBlockWriter* out) const
{
    format_->writeHTMLParagraph(this, out);
}

void EParagraph::exportToTeX(ETeXWriter* out) const
{
    const EParFormat::ParKind kind = getParKind();
    // A lone equation set of a plain equation aligns as an equation array;
    // a numbered one keeps the equation and its number, which the array
    // would drop (and every later equation's number with it).
    if (elements_.size() == 1 && elements_.front()->variety() == gTagEqnS && kind == EParFormat::kDisplayed) {
        out->startEquationArray();
        static_cast<EStructComp*>(elements_.front())->exportToEqnArray(out);
        out->endEquationArray();
        return;
    }
    bool indent = false;
    if (!elements_.empty() && elements_.front()->isCharacter()) {
        const ushort first = elements_.front()->getCharacter().unicode();
        indent = first == ' ' || first == '\t';
    }
    const bool verbatim =
        kind == EParFormat::kCode && std::all_of(elements_.begin(), elements_.end(), [](ETextComp* c) {
            return c->isCharacter() && c->getStyle() == EStyleDictionary::kCode;
        });
    switch (kind) {
    case EParFormat::kTitle: out->startTitle(); break;
    case EParFormat::kSection: out->startSection(reference_); break;
    case EParFormat::kHeading: out->startSubsection(); break;
    case EParFormat::kEnumeration: out->startEnumerated(reference_); break;
    case EParFormat::kDisplayed: out->startDisplayed(); break;
    case EParFormat::kEquation: out->startEquation(reference_); break;
    case EParFormat::kItemized: out->startItemized(); break;
    case EParFormat::kSubEnumeration: out->startSubenumerated(reference_); break;
    case EParFormat::kSubItemized: out->startSubitemized(); break;
    case EParFormat::kCode:
        if (verbatim) {
            out->startVerbatim();
            break;
        }
        out->startParagraph(indent);
        break;
    case EParFormat::kText: out->startParagraph(indent); break;
    }
    out->writeComponents(elements_.data(), elements_.data() + elements_.size());
    switch (kind) {
    case EParFormat::kTitle: out->endTitle(); break;
    case EParFormat::kSection: out->endSection(reference_); break;
    case EParFormat::kHeading: out->endSubsection(); break;
    case EParFormat::kEnumeration:
    case EParFormat::kItemized:
    case EParFormat::kSubEnumeration:
    case EParFormat::kSubItemized: out->endItem(); break;
    case EParFormat::kDisplayed: out->endDisplayed(); break;
    case EParFormat::kEquation: out->endEquation(reference_); break;
    case EParFormat::kCode:
        if (verbatim)
            out->endVerbatim();
        else
            out->endParagraph();
        break;
    case EParFormat::kText: out->endParagraph(); break;
    }
}

void EParagraph::doPostRead()
{
    if (!postReadWork_) {
        // Only the first pass after the read may be skipped.
        postReadWork_ = true;
        return;
    }
    // Shared characters have nothing to finish. Most units are ASCII
    // characters of the style of the last character met, recognised by
    // address; only the others are asked.
    const EStyleEntry* style = nullptr;
    for (ETextComp* c : elements_) {
        if (style && style->ownsAscii(c))
            continue;
        if (c->isCharacter())
            style = static_cast<ECharacterComp*>(c)->getStyleEntry();
        else
            c->doPostRead();
    }
}

// Storage

void EParagraph::writeTo(TOutStream* out)
{
    out->writeShort(format_->getKind());
    out->writeBoolean(reference_ != nullptr);
    if (reference_)
        out->writeReference(reference_);
    out->writeInt(paragraphID_);
    out->startGroup();
    // Each run of characters of one style is one block element.
    for (size_t i = 0; i < elements_.size();) {
        if (elements_[i]->isCharacter()) {
            i = ECharacterBlock::writeRun(out, elements_, i);
        } else {
            out->writeElement(elements_[i]);
            ++i;
        }
    }
    out->endGroup();
}

void EParagraph::adoptLabel(ERefSource* label)
{
    // Only a label that no paragraph has claimed yet becomes this one's: a
    // damaged file may name one label from two paragraphs, and two owners
    // would free it twice.
    if (label && label->getParagraph() == nullptr) {
        if (EReference* owner = label->getOrphanOwner())
            owner->releaseOrphanLabel();
        label->setOrphanOwner(nullptr);
        label->setParagraph(this);
        reference_ = label;
    }
}

void EParagraph::readFrom(TInStream* in)
{
    format_ = EFormatDictionary::getInstance()->getFormat(in->readShort());
    delete reference_;
    reference_ = nullptr;
    if (in->readBoolean()) {
        const qint64 start = in->pos();
        EElement* e = in->readReference();
        // A number met before takes only its four bytes; the first reading
        // of a number also reads the element, which then belongs to us.
        const bool firstReading = in->pos() - start > 4;
        if (e && e->variety() == gTagRSrc)
            adoptLabel(static_cast<ERefSource*>(e));
        else if (e && firstReading && !strayElement_)
            // Not a label, so of no use, but other readers of the number
            // may still look at it until the read ends.
            strayElement_ = e;
    }
    if (!reference_)
        reference_ = format_->generateReference(this);

    const int id = in->readParagraphID();
    if (id != 0) {
        EDocument* d = in->getDocument();
        if (d)
            joinRegistry(d->getRegistry(), id);
    }

    const int n = in->readGroupLength();
    // Whatever the line held before, or any component other than characters
    // read into it, is for the post-read pass to visit.
    postReadWork_ = !elements_.empty();
    for (int i = 0; i < n; ++i) {
        // Runs of characters are read in place, or else into one block the
        // stream keeps.
        if (ECharacterBlock::readRun(in, elements_, size_t(n - i - 1)))
            continue;
        EElement* e = in->readElementReusing(gTagCBlk);
        if (in->isReused(e)) {
            static_cast<ECharacterBlock*>(e)->appendCharactersTo(elements_, size_t(n - i - 1));
        } else if (auto* comp = dynamic_cast<ETextComp*>(e)) {
            appendElement(comp);
            postReadWork_ = true;
        } else {
            // A block or a label inside a line has no place in it.
            e->free();
            in->noteUnreadPart();
        }
    }
}

void EParagraph::readFromLegacy(TLegacyInStream* in)
{
    format_ = EFormatDictionary::getInstance()->getFormat(in->readShort());
    delete reference_;
    reference_ = format_->generateReference(this);
    const int id = in->readLong();
    if (id != 0 && in->getDocument())
        joinRegistry(in->getDocument()->getRegistry(), id);
    const int n = in->readGroupLength();
    for (int i = 0; i < n; ++i) {
        if (ECharacterBlock::readLegacyRun(in, elements_, size_t(n - i - 1)))
            continue;
        EElement* e = in->readComponent();
        if (e->variety() == gTagCBlk) {
            auto* block = static_cast<ECharacterBlock*>(e);
            block->appendCharactersTo(elements_);
            delete block;
        } else if (auto* comp = dynamic_cast<ETextComp*>(e)) {
            appendElement(comp);
        } else {
            e->free();
            in->noteUnreadPart();
        }
    }
}
