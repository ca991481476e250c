// The document root: construction, storage of the body (preferences, then the
// main flow), change reports to the listener, and the screen layout and
// painting with the page margin. Printing and the slide commands build on it.
#include "document/EDocument.h"
#include "document/ELegacyComponents.h"
#include "document/TLegacyInStream.h"

#include "document/EDocSection.h"
#include "document/EDocumentListener.h"
#include "document/EEditorCommands.h"
#include "document/EGraphics.h"
#include "document/EHTMLBlockWriter.h"
#include "document/EParagraph.h"
#include "document/EParagraphRegistry.h"
#include "document/EPrintingLine.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/ESelection.h"
#include "document/EStyleDictionary.h"
#include "document/ETeXWriter.h"
#include "document/ETextClipData.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowInsertion.h"
#include "document/MissingMarker.h"
#include "document/TextOptionsDialog.h"
#include "document/TextPrefs.h"
#include "framework/TCommandTable.h"
#include "framework/TInStream.h"
#include "framework/TPublisher.h"
#include "framework/TView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <climits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A measuring context like the one of the last screen layout: an image of
// the screen's resolution, the document's base size and magnification, and
// the main flow's edges.
struct EUnitContext {
    EUnitContext(int dpiX, int dpiY, int baseSize, double magnification, TView* view)
        : image(1, 1, QImage::Format_ARGB32_Premultiplied)
    {
        image.setDotsPerMeterX(int(dpiX / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpiY / 0.0254 + 0.5));
        painter.begin(&image);
        graphics.reset(new EGraphics(&image, &painter, baseSize, magnification, 0, false, view));
    }
    QImage image;
    QPainter painter;
    std::unique_ptr<EGraphics> graphics;
};

namespace {

// Measuring needs a painter but the widget may not be painted twice at once,
// so layout outside a paint measures on an image of the widget's resolution.
struct MeasuringContext {
    MeasuringContext(const QPaintDevice* device, const EDocumentPrefs* prefs, TView* view)
        : image(1, 1, QImage::Format_ARGB32_Premultiplied)
    {
        const int dpiX = device ? device->logicalDpiX() : 96;
        const int dpiY = device ? device->logicalDpiY() : 96;
        image.setDotsPerMeterX(int(dpiX / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpiY / 0.0254 + 0.5));
        painter.begin(&image);
        graphics.reset(new EGraphics(&image, prefs, &painter, view));
    }
    QImage image;
    QPainter painter;
    std::unique_ptr<EGraphics> graphics;
};

// Units built before the far ones are looked for again: the sweep walks the
// whole flow, so it runs once per this many paragraphs laid out or restored.
constexpr int kUnitsPerSweep = 256;
// The rows kept beyond the visible part, at least.
constexpr int kKeptMargin = 1000;

ETextFlow* newMainFlow(EDocument* d)
{
    return new ETextFlow(d, 100.0f);
}

} // namespace

void EDocument::registerElementClasses()
{
    EEditorCommands::registerTable();
    ETextClipData::registerPayloads();
    ELegacyComponents::registerMakers();
}

EDocument::EDocument() : registry_(new EParagraphRegistry)
{
    flow_ = newMainFlow(this);
    flow_->appendElement(new EParagraph(EParFormat::kDisplayed));
}

EDocument::EDocument(const EDocumentPrefs& prefs, ETextFlow* flow)
    : prefs_(prefs), flow_(flow), registry_(new EParagraphRegistry)
{}

EDocument::EDocument(const QString& text) : registry_(new EParagraphRegistry)
{
    flow_ = newMainFlow(this);
    for (const QString& line : text.split(QChar(0x0A))) {
        auto* p = new EParagraph(EParFormat::kText);
        flow_->appendElement(p);
        if (!line.isEmpty())
            p->appendPlainText(line);
    }
}

EDocument::~EDocument()
{
    // Labels and references of one document die together in no fixed order.
    TPublisher::setClosingState(true);
    delete flow_;
    delete registry_;
    TPublisher::setClosingState(false);
}

bool EDocument::isEmpty() const
{
    const std::vector<EDocBlock*>& blocks = flow_->getBlocks();
    if (blocks.empty() || !blocks.front()->isParagraph())
        return false;
    return static_cast<EParagraph*>(blocks.front())->getCount() == 0;
}

void EDocument::markChanged(bool changed)
{
    needsLayout_ = true;
    if (!changed)
        return;
    modified_ = true;
    if (listener_)
        listener_->documentModified(this);
}

void EDocument::setMagnification(float magnification)
{
    prefs_.setMagnification(magnification);
    invalidateLayout();
    markChanged(true);
    if (view_)
        view_->invalidate();
}

void EDocument::doTextOptionsDialog()
{
    TextPrefs prefs;
    TextOptionsDialog dialog(&prefs, view_ ? view_->dialogParent() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (gStyles)
        gStyles->setBaseFonts(&prefs);
    invalidateLayout();
    markChanged(false);
    if (view_)
        view_->invalidate();
}

// Element

EElement* EDocument::clone(TResolver* resolver)
{
    finishReading();
    auto* flow = static_cast<ETextFlow*>(flow_->clone(resolver));
    auto* copy = new EDocument(prefs_, flow);
    flow->setParent(copy);
    return copy;
}

TTypeDescriptor EDocument::variety() const
{
    return gTagDocu;
}

void EDocument::writeTo(TOutStream* out)
{
    finishReading();
    prefs_.writeTo(out);
    flow_->writeTo(out);
}

void EDocument::readFrom(TInStream* in)
{
    prefs_.readFrom(in);
    delete flow_;
    flow_ = newMainFlow(this);
    flow_->readFrom(in);
    needsLayout_ = true;
}

int EDocument::readFirstBlocks(TInStream* in, int first)
{
    prefs_.readFrom(in);
    delete flow_;
    flow_ = newMainFlow(this);
    const int n = in->readGroupLength();
    const int now = std::min(n, std::max(0, first));
    flow_->readBlocks(in, now);
    needsLayout_ = true;
    return n - now;
}

void EDocument::readMoreBlocks(TInStream* in, int count)
{
    flow_->appendBlocksRead(in, count);
    needsLayout_ = true;
}

void EDocument::doPostReadLast(int count)
{
    flow_->doPostReadLast(size_t(std::max(0, count)));
}

void EDocument::doPostRead()
{
    flow_->doPostRead();
}

void EDocument::exportToTeX(ETeXWriter* out) const
{
    finishReading();
    out->writePreamble(prefs_.getWantsPageNumbers(), prefs_.getFirstPageNumber());
    flow_->exportToTeX(out);
    out->endDocument();
}

void EDocument::writeToHTML(EHTMLBlockWriter* out) const
{
    finishReading();
    out->writePreamble();
    flow_->writeToHTML(out);
    out->endDocument();
}

void EDocument::writeToText(TextStream* out) const
{
    finishReading();
    flow_->writeToText(out);
}

void EDocument::invalidateLayout()
{
    flow_->invalidateLayout();
    needsLayout_ = true;
}

QString EDocument::stringForm() const
{
    finishReading();
    QString s;
    for (EDocBlock* b : flow_->getBlocks())
        if (b->isParagraph())
            s += static_cast<EParagraph*>(b)->stringForm() + QChar(0x0A);
    return s;
}

bool EDocument::respondsToCommand(int commandId)
{
    const TCommandHandlerFor<EDocument>* handler = nullptr;
    if (const TCommandDescriptor* row = TCommandTable::rowFor(commandId, &handler))
        return handler->responds(*this, *row);
    return false;
}

TTarvolinCommand* EDocument::reactToCommand(int commandId)
{
    const TCommandHandlerFor<EDocument>* handler = nullptr;
    if (const TCommandDescriptor* row = TCommandTable::rowFor(commandId, &handler))
        return handler->reacts(*this, *row);
    return nullptr;
}

// Layout

bool EDocument::needsLayout()
{
    if (needsLayout_ || flow_->needsLayout())
        return true;
    if (!view_ || !flow_->hasEstimated())
        return false;
    const QRect kept = keptArea(QRect());
    return flow_->hasEstimatedWithin(kept.top(), kept.bottom());
}

bool EDocument::hasEstimatedBlocks() const
{
    return flow_->hasEstimated();
}

void EDocument::takeEstimatedSlice(int count)
{
    flow_->takeEstimatedSlice(count);
}

bool EDocument::takeEstimatedAround(const QRect& rows)
{
    const int margin = std::max(rows.height(), kKeptMargin);
    if (!flow_->takeEstimatedWithin(rows.top() - margin, rows.bottom() + margin))
        return false;
    needsLayout_ = true;
    return true;
}

void EDocument::computeLayout(EGraphics* g)
{
    {
        QMutexLocker lock(&printingMutex_);
        if (printing_ && printingThread_ == QThread::currentThread())
            return;
        while (printing_)
            printingDone_.wait(&printingMutex_);
    }
    margin_ = 2 * g->spacing();
    g->indentEdges(margin_);
    const bool screen = !g->isPrinting();
    if (screen) {
        if (!haveUnitContext_ || g->getDpiX() != contextDpiX_ || g->getDpiY() != contextDpiY_
            || g->getBaseFontSize() != contextBaseSize_ || g->getMagnification() != contextMagnification_)
            unitContext_.reset();
        haveUnitContext_ = true;
        contextDpiX_ = g->getDpiX();
        contextDpiY_ = g->getDpiY();
        contextBaseSize_ = g->getBaseFontSize();
        contextMagnification_ = g->getMagnification();
        contextLeftEdge_ = g->getLeftEdge();
        contextRightEdge_ = g->getRightEdge();
    }
    // A document shown in a view lays out what is near the view and guesses
    // the height of the rest; a document without one (a picture, a test of
    // the model) is laid out whole.
    QRect kept;
    if (screen) {
        kept = keptArea(QRect());
        flow_->keepUnitsWithin(kept.top(), kept.bottom(), QPoint(margin_, margin_));
        flow_->estimateBeyondKept(view_ != nullptr);
        flow_->takeEstimatedWithin(kept.top(), kept.bottom());
    }
    flow_->computeLayout(g);
    flow_->setOrigin(QPoint(margin_, margin_), g);
    // Blocks laid out for real may come out lower or higher than guessed and
    // bring other guessed blocks near the view.
    for (int round = 0; screen && round < 16 && flow_->takeEstimatedWithin(kept.top(), kept.bottom());
         ++round) {
        flow_->computeLayout(g);
        flow_->setOrigin(QPoint(margin_, margin_), g);
    }
    g->indentEdges(-margin_);
    needsLayout_ = false;
    if (screen) {
        const int dropped = flow_->dropUnitsLaidOutOutside(kept.top(), kept.bottom());
        unitsDroppedSinceTrim_ += dropped;
        unitsBuiltSinceSweep_ += flow_->takeBlocksLaidOut() - dropped;
        dropFarUnits(QRect());
        trimOnceSettled();
    }
}

bool EDocument::layOutEstimatedSlice(const QPaintDevice* device, int milliseconds, QRegion* changed)
{
    if (!flow_->hasEstimated() || isPrinting())
        return false;
    MeasuringContext context(device, &prefs_, view_);
    QElapsedTimer clock;
    clock.start();
    // Rounds of a few dozen blocks, a millisecond or two each, until the
    // time is up. Each round is a layout like any other and lets the units
    // of what it laid out go at once: rounds of hundreds let thousands of
    // units go together, and sorting that many freed pieces made the
    // allocator slow down every later round.
    constexpr int kBlocksPerRound = 64;
    do {
        flow_->takeEstimatedSlice(kBlocksPerRound);
        computeLayout(context.graphics.get());
    } while (flow_->hasEstimated() && clock.elapsed() < milliseconds);
    if (changed)
        *changed = context.graphics->getUpdateRegion();
    return flow_->hasEstimated();
}

QRect EDocument::keptArea(const QRect& update) const
{
    QRect area = view_ ? view_->visibleArea() : QRect();
    if (update.isValid())
        area = area.isEmpty() ? update : area.united(update);
    // Without a view on screen or a paint, the top of the document stands
    // for what the user sees.
    if (area.isEmpty())
        area = QRect(0, 0, 1, 2000);
    const int margin = std::max(area.height(), kKeptMargin);
    return area.adjusted(0, -margin, 0, margin);
}

void EDocument::dropFarUnits(const QRect& update)
{
    if (unitsBuiltSinceSweep_ < kUnitsPerSweep || isPrinting())
        return;
    unitsBuiltSinceSweep_ = 0;
    const QRect kept = keptArea(update);
    for (EDocBlock* b : flow_->getBlocks()) {
        if (!b->isParagraph())
            continue;
        const QRect r = b->getExtendedLocation();
        if ((r.bottom() < kept.top() || r.top() > kept.bottom()) && static_cast<EParagraph*>(b)->dropUnits())
            ++unitsDroppedSinceTrim_;
    }
}

void EDocument::trimOnceSettled()
{
#if defined(__GLIBC__)
    // Freed units lie scattered over the heap; without a trim the process
    // keeps the pages they stood on (a sixth more of a long document's
    // memory). A trim walks the whole heap and gives every free page back,
    // and the next units built fault them in again: while a long document is
    // still read or laid out in slices, each slice takes again what the last
    // one freed, so the trim waits for the end. It takes up to a tenth of a
    // second on a large heap, so it runs in a turn of the event loop of its
    // own rather than after the work of this one.
    if (unitsDroppedSinceTrim_ < kUnitsPerSweep || isReading() || flow_->hasEstimated())
        return;
    unitsDroppedSinceTrim_ = 0;
    if (QCoreApplication::instance())
        QTimer::singleShot(0, [] { malloc_trim(0); });
    else
        malloc_trim(0);
#endif
}

void EDocument::restoreUnits(EParagraph* paragraph)
{
    if (!haveUnitContext_ || isPrinting())
        return;
    if (!unitContext_)
        unitContext_.reset(
            new EUnitContext(contextDpiX_, contextDpiY_, contextBaseSize_, contextMagnification_, view_));
    EGraphics* g = unitContext_->graphics.get();
    g->setLeftEdge(contextLeftEdge_);
    g->setRightEdge(contextRightEdge_);
    paragraph->rebuildUnits(g);
    ++unitsBuiltSinceSweep_;
}

QRect EDocument::getCoreLocation() const
{
    // A line that runs on past the page widens the document to its end, so
    // that a view reaches it.
    QRect page = flow_->getCoreLocation();
    page.setRight(std::max(page.right(), page.left() + flow_->getWidestBlock()));
    return page.adjusted(-margin_, -margin_, margin_, margin_);
}

bool EDocument::containsPoint(const QPoint& p) const
{
    return flow_->containsPoint(p);
}

void EDocument::draw(EGraphics* g, const QRect& update)
{
    if (!g->isPrinting())
        dropFarUnits(update);
    if (!g->isPrinting()) {
        const QRect r = getExtendedLocation();
        const int m = margin_;
        // Right of the page's text there is the margin, and where a line
        // runs on past the page, the rows beside it that no block paints.
        const int pageRight = flow_->getCoreLocation().right();
        // Only where this paint draws: the strips of a long document run
        // down millions of rows.
        const QRect strips[] = {
            QRect(QPoint(r.left(), r.top()), QPoint(m, r.bottom())),
            QRect(QPoint(pageRight, r.top()), QPoint(r.right(), r.bottom())),
            QRect(QPoint(m, r.top()), QPoint(r.right() - m, m)),
            QRect(QPoint(m, r.bottom() - m), QPoint(r.right() - m, r.bottom())),
        };
        for (const QRect& strip : strips) {
            const QRect shown = strip & update;
            if (!shown.isEmpty())
                g->eraseRect(shown);
        }
    }
    flow_->draw(g, update);
}

void EDocument::draw(EGraphics* g)
{
    draw(g, getExtendedLocation());
}

TTracker* EDocument::reactToMouse(TView* view, const QPoint& point, bool shift, bool control)
{
    return flow_->reactToMouse(view, point, shift, control);
}

TCursor EDocument::classifyCursor(TView* view, const QPoint& point, bool shift) const
{
    return flow_->classifyCursor(view, point, shift);
}

void EDocument::layoutForPrinting(EGraphics* g, std::vector<EPrintingLine*>& lines)
{
    {
        QMutexLocker lock(&printingMutex_);
        printing_ = true;
        printingThread_ = QThread::currentThread();
    }
    margin_ = 0;
    flow_->invalidateLayout();
    flow_->computeLayout(g);
    flow_->setOrigin(QPoint(0, 0), g);
    flow_->getLines(lines);
    fitLinesToPaper(g, lines);
}

void EDocument::fitLinesToPaper(EGraphics* g, std::vector<EPrintingLine*>& lines)
{
    // The lines wider than the page, each with the bands it prints as.
    std::vector<std::pair<size_t, std::vector<EParagraph::PrintedRow>>> wide;
    for (size_t i = 0; i < lines.size(); ++i)
        if (const EParagraph* p = lines[i]->getParagraph()) {
            std::vector<EParagraph::PrintedRow> rows = p->printedRows(*lines[i], g);
            if (!rows.empty())
                wide.emplace_back(i, std::move(rows));
        }
    if (wide.empty())
        return;
    // A band prints lower by the room that the rows of the lines ending
    // above its middle took past their lines: below a line continued on
    // further rows, and beside it (another column) only where it starts
    // lower than the line ends, so no band meets another.
    std::vector<std::pair<int, int>> grown;
    for (const auto& [i, rows] : wide)
        if (rows.back().bottom > lines[i]->getBottom())
            grown.emplace_back(lines[i]->getBottom(), rows.back().bottom - lines[i]->getBottom());
    std::sort(grown.begin(), grown.end());
    std::vector<int> grownAbove(grown.size() + 1, 0);
    for (size_t k = 0; k < grown.size(); ++k)
        grownAbove[k + 1] = grownAbove[k] + grown[k].second;
    std::vector<int> shifts(lines.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int middle = lines[i]->getTop() + (lines[i]->getBottom() - lines[i]->getTop()) / 2;
        const auto above = std::upper_bound(grown.begin(), grown.end(), std::make_pair(middle, INT_MAX));
        shifts[i] = grownAbove[size_t(above - grown.begin())];
    }
    size_t added = 0;
    for (const auto& entry : wide)
        added += entry.second.size() - 1;
    // Room first: a band made below belongs to the list before anything
    // else can fail.
    lines.reserve(lines.size() + added);
    const size_t laidOut = lines.size();
    for (size_t i = 0; i < laidOut; ++i) {
        if (shifts[i] == 0)
            continue;
        EPrintingLine::Part part = lines[i]->getPart();
        part.shift += shifts[i];
        lines[i]->place(lines[i]->getTop() + shifts[i], lines[i]->getBottom() + shifts[i], part);
    }
    for (const auto& [i, rows] : wide) {
        EPrintingLine* line = lines[i];
        const int shift = shifts[i];
        for (size_t r = 0; r < rows.size(); ++r) {
            EPrintingLine::Part part = rows[r].part;
            part.shift += shift;
            EPrintingLine* band = line;
            if (r > 0) {
                band = new EPrintingLine(line->getParagraph(), line->getFirst(), line->getLast(), 0, 0);
                lines.push_back(band);
            }
            band->place(rows[r].top + shift, rows[r].bottom + shift, part);
        }
    }
}

void EDocument::donePrinting()
{
    flow_->invalidateLayout();
    needsLayout_ = true;
    {
        QMutexLocker lock(&printingMutex_);
        printing_ = false;
        printingThread_ = nullptr;
        printingDone_.wakeAll();
    }
    if (view_)
        view_->invalidate();
}

bool EDocument::isPrinting() const
{
    QMutexLocker lock(&printingMutex_);
    return printing_;
}

namespace {
EDocument::PrintingOptionsDialog& printingOptionsDialog()
{
    static EDocument::PrintingOptionsDialog dialog;
    return dialog;
}
} // namespace

void EDocument::setPrintingOptionsDialog(PrintingOptionsDialog dialog)
{
    printingOptionsDialog() = std::move(dialog);
}

void EDocument::doPrintingOptionsDialog()
{
    const PrintingOptionsDialog& dialog = printingOptionsDialog();
    if (!dialog || !dialog(this, view_ ? view_->dialogParent() : nullptr))
        return;
    invalidateLayout();
    markChanged(true);
    if (view_)
        view_->invalidate();
}

void EDocument::hideAll()
{
    flow_->hideAll();
    needsLayout_ = true;
}

void EDocument::showAll()
{
    flow_->showAll();
    needsLayout_ = true;
}

void EDocument::computeLayout(const QPaintDevice* device)
{
    MeasuringContext context(device, &prefs_, view_);
    computeLayout(context.graphics.get());
}

void EDocument::draw(QPainter* painter, const QRect& update)
{
    EGraphics g(painter->device(), &prefs_, painter, view_);
    draw(&g, update);
}

QSize EDocument::layoutSize() const
{
    const QRect r = getCoreLocation();
    return QSize(r.right() + 1, r.bottom() + 1);
}

boost::shared_ptr<ESelection> EDocument::getHomeInsertion()
{
    const std::vector<EDocBlock*>& blocks = flow_->getBlocks();
    if (!blocks.empty() && blocks.front()->isParagraph())
        return static_cast<EParagraph*>(blocks.front())->positionToInsertion(0);
    return boost::shared_ptr<ESelection>(new ETextFlowInsertion(flow_, 0));
}

QRect EDocument::homeCaretRect() const
{
    const std::vector<EDocBlock*>& blocks = flow_->getBlocks();
    if (!blocks.empty() && blocks.front()->isParagraph())
        return static_cast<EParagraph*>(blocks.front())->positionToRect(0);
    return QRect(margin_, margin_, 1, 1);
}

void EDocument::readFromLegacy(TLegacyInStream* in)
{
    // Without a preferences block the document keeps its own defaults.
    if (const EDocumentPrefs* prefs = in->getDocumentPrefs())
        prefs_ = *prefs;
    delete flow_;
    flow_ = newMainFlow(this);
    flow_->readFromLegacy(in);
    needsLayout_ = true;
}
