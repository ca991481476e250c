// The root of the element tree one view shows: the page settings, the main
// text flow and the paragraph registry. It is the end of every event-handler
// chain, the outermost layout box (the page margin around the flow) and the
// place where a change is reported to its listener.
#pragma once

#include "document/EContainer.h"
#include "document/EDocumentPrefs.h"
#include "document/ELayout.h"
#include "framework/EElement.h"
#include "framework/TCursor.h"

#include <QMutex>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <vector>

class TLegacyInStream;
class QPainter;
class QPaintDevice;
class EGraphics;
class EHTMLBlockWriter;
class EParagraphRegistry;
class EPrintingLine;
class ESelection;
class ETextFlow;

class EDocumentListener;
class EParagraph;
struct EUnitContext;

class EDocument : public EElement, public EContainer, public ELayout {
public:
    // Default preferences and one empty displayed paragraph.
    EDocument();
    EDocument(const EDocumentPrefs& prefs, ETextFlow* flow);
    // One text paragraph per line of the text.
    explicit EDocument(const QString& text);
    ~EDocument() override;

    // Gives the element factory the makers of the document's element classes.
    static void registerElementClasses();

    void setView(TView* view) { view_ = view; }
    TView* getView() const { return view_; }
    // Told of every change that marks the document modified; not owned.
    void setListener(EDocumentListener* listener) { listener_ = listener; }
    EDocumentListener* getListener() const { return listener_; }
    // True while the first block is a paragraph without components.
    bool isEmpty() const;
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    const EDocumentPrefs& getPrefs() const { return prefs_; }
    ETextFlow* getFlow() const { return flow_; }
    EParagraphRegistry* getRegistry() const { return registry_; }

    void setNumberingOptions(bool wants, int first) { prefs_.setNumberingOptions(wants, first); }
    void setPrintingMargins(EDocumentPrefs::PreferredMeasure m, int l, int t, int r, int b)
    {
        prefs_.setPrintingMargins(m, l, t, r, b);
    }
    void setBasePointSize(int size) { prefs_.setBasePointSize(size); }
    void setPrintingPageWidth(int width) { prefs_.setPrintingPageWidth(width); }
    float getMagnification() const { return prefs_.getMagnification(); }
    int getBaseFontSize() const { return prefs_.getBaseFontSize(); }
    int getPrintableWidth() const { return prefs_.getPrintableWidth(); }
    void setMagnification(float magnification);
    // Runs the text options dialog; on OK re-fonts the styles and re-lays out
    // without marking the document modified.
    void doTextOptionsDialog();
    // Runs the page-setup dialog; accepted, the document is laid out anew,
    // marked changed and repainted. The dialog lives in a higher layer, which
    // installs how it is run at start-up; without it nothing happens.
    using PrintingOptionsDialog = std::function<bool(EDocument*, QWidget*)>;
    static void setPrintingOptionsDialog(PrintingOptionsDialog dialog);
    void doPrintingOptionsDialog();

    // Element
    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override;
    void setParent(EContainer*) override {}
    EContainer* getParent() const override { return nullptr; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void doPostRead() override;
    // A long document read in parts: the preferences and the flow's first
    // `first` blocks, answering how many blocks are still to come (read them
    // with readMoreBlocks, then end the read as for readFrom).
    int readFirstBlocks(TInStream* in, int first);
    void readMoreBlocks(TInStream* in, int count);
    // The post-read pass of the flow's last count blocks: a part read whose
    // links are all resolved is finished without waiting for the rest.
    void doPostReadLast(int count);
    // While the rest of the document is still being read, the work that
    // needs all of it calls finishReading first; the reader of the rest sets
    // the finisher, and clears it when the read is over. The finisher answers
    // false when the rest turned out damaged: the document then holds only
    // the part read, and the work that asked should not go on as if it were
    // whole.
    using Finisher = std::function<bool()>;
    void setFinisher(Finisher finisher) { finisher_ = std::move(finisher); }
    bool isReading() const { return bool(finisher_); }
    bool finishReading() const
    {
        if (!finisher_)
            return true;
        // A copy: the finisher clears itself when the read ends.
        const Finisher finisher = finisher_;
        return finisher();
    }
    void writeToText(TextStream* out) const override;
    // The preamble with the page-numbering settings, the flow, the end.
    void exportToTeX(ETeXWriter* out) const override;
    // The page head, the flow, the page end.
    void writeToHTML(EHTMLBlockWriter* out) const;
    void invalidateLayout() override;
    QString stringForm() const;

    // Container
    EElement* elementCast() const override { return const_cast<EDocument*>(this); }
    EDocument* getDocument() const override { return const_cast<EDocument*>(this); }
    void markChanged(bool changed) override;
    TEventHandler* getNextHandler() const override { return nullptr; }
    // The end of every chain: the rows a table hands to the document (the
    // slide commands) are answered here whatever is selected.
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;

    // Layout
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    QRect getCoreLocation() const override;
    bool containsPoint(const QPoint& p) const override;
    // Also true while blocks near the view stand at an estimated height.
    bool needsLayout() override;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    void draw(EGraphics* g, const QRect& update);
    TCursor classifyCursor(TView* view, const QPoint& point, bool shift) const;
    void hideAll();
    void showAll();

    // Printing: lays the document out on the printer's context (no margin) and
    // appends one band per printable line run; until donePrinting the layout
    // belongs to the printer. A screen layout on another thread waits for the
    // end; one on the printing thread itself is skipped (it would wait for
    // itself), and the view repaints once printing is done.
    void layoutForPrinting(EGraphics* g, std::vector<EPrintingLine*>& lines);
    // Lines wider than the page print smaller, or as rows of bands of their
    // own when smaller would be too small to read; the bands after rows
    // print lower by the room the rows took.
    static void fitLinesToPaper(EGraphics* g, std::vector<EPrintingLine*>& lines);
    void donePrinting();
    bool isPrinting() const;
    int margin() const { return margin_; }

    // The view's paint path: a measuring context for the device's resolution
    // with the document's base size, magnification and printable width.
    void computeLayout(const QPaintDevice* device);
    void draw(QPainter* painter, const QRect& update);
    QSize layoutSize() const;
    // The resolution the last layout for a view measured at: a picture of a
    // part of it is drawn at the same, or its glyphs would not fit their places.
    int layoutDpiX() const { return contextDpiX_; }
    int layoutDpiY() const { return contextDpiY_; }

    // Builds the units a paragraph of the main flow let go of, on the
    // context of the last screen layout.
    void restoreUnits(EParagraph* paragraph);

    // Whether blocks that a long document's first layout left at an
    // estimated height remain; the next layout lays out the given count of
    // them, from the top.
    bool hasEstimatedBlocks() const;
    void takeEstimatedSlice(int count);
    // Lays out estimated blocks from the top, on a measuring context for the
    // device, until none is left or about the given time has passed; the
    // rows it changed or moved go to *changed. Answers whether estimated
    // blocks remain.
    bool layOutEstimatedSlice(const QPaintDevice* device, int milliseconds, QRegion* changed);
    // Marks the estimated blocks within the rows, and a kept margin around
    // them, for the next layout; answers whether there were any.
    bool takeEstimatedAround(const QRect& rows);

    // A caret at the start of the main flow.
    boost::shared_ptr<ESelection> getHomeInsertion();
    QRect homeCaretRect() const;

private:
    // The rows whose paragraphs keep their units: the view's visible part
    // and the region painted, with a screen's height or more around them.
    QRect keptArea(const QRect& update) const;
    // Once enough units were built since the last sweep, lets the units go
    // of the plain paragraphs outside the kept area.
    void dropFarUnits(const QRect& update);
    // Gives the pages of freed units back to the system, once enough were
    // freed and no read or slice of layout is still to come.
    void trimOnceSettled();

    EDocumentPrefs prefs_;
    ETextFlow* flow_ = nullptr;
    EParagraphRegistry* registry_ = nullptr;
    TView* view_ = nullptr;
    EDocumentListener* listener_ = nullptr;
    int margin_ = 0;
    bool modified_ = true;
    bool needsLayout_ = true;
    mutable QMutex printingMutex_;
    QWaitCondition printingDone_;
    bool printing_ = false;
    QThread* printingThread_ = nullptr;
    // What the last screen layout measured with, to build let-go units on.
    bool haveUnitContext_ = false;
    int contextDpiX_ = 96;
    int contextDpiY_ = 96;
    int contextBaseSize_ = 12;
    double contextMagnification_ = 1.0;
    int contextLeftEdge_ = 0;
    int contextRightEdge_ = 0;
    // A measuring context kept between restores; dropped when the screen
    // context changes.
    std::unique_ptr<EUnitContext> unitContext_;
    int unitsBuiltSinceSweep_ = 0;
    int unitsDroppedSinceTrim_ = 0;
    Finisher finisher_;
};
