// A block of raw HTML that the author typed. The page shows only a marker
// picture in its place; the HTML goes verbatim into HTML export, into a
// verbatim block in LaTeX and unchanged into plain text. A Control-click
// edits it.
#pragma once

#include "document/EDocBlock.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"

#include <QPixmap>
#include <QString>

class EHTMLSection : public EDocBlock {
public:
    EHTMLSection();
    explicit EHTMLSection(const QString& html);

    // The multi-line editor, empty; null when cancelled or left empty.
    static EHTMLSection* doCreationDialog(TView* view);

    const QString& getContents() const { return html_; }
    // Replaces the HTML and marks the document changed.
    void setContents(const QString& html);

    EElement* clone(TResolver*) override { return new EHTMLSection(html_); }
    TTypeDescriptor variety() const override { return gTagHtmS; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void exportToTeX(ETeXWriter* out) const override;
    void writeToText(TextStream* out) const override;
    void writeToHTML(EHTMLBlockWriter* out) const override;

    short getStyle() const override { return 0; }
    void setStyle(EStyleEntry*) override {}
    void setFormat(const EParFormat*) override {}
    std::vector<EParagraph*> getAllParagraphs() override { return {}; }
    void hide() override;
    void show() override;
    EElement* ownerOfPoint(const QPoint&) override { return nullptr; }
    TCursor classifyCursor(TView*, const QPoint&, bool) override { return TCursor::horizontalCursor(); }
    bool isParagraph() const override { return false; }

    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    bool needsLayout() override { return layoutStale_; }
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    void invalidateLayout() override { layoutStale_ = true; }

private:
    QString html_;
    QPixmap picture_;
    int pictureWidth_ = 0;
    int hiddenHeight_ = 0;
};

// A Control-press on the section: releasing inside it opens the editor.
class EHTMLTracker : public TTracker {
public:
    EHTMLTracker(TView* view, const QPoint& point, EHTMLSection* section)
        : TTracker(view, point), section_(section)
    {}
    void continueTracking(const QPoint&) override {}
    void endTracking(const QPoint& point) override;

private:
    EHTMLSection* section_;
};

// Edits the section's HTML in a dialog; not undoable.
class AHTMLTextAction : public TTarvolinCommand {
public:
    AHTMLTextAction(TView* view, EHTMLSection* section);
    void redo() override;
    int id() const override { return 63; }
    bool canUndo() const override { return false; }

private:
    EHTMLSection* section_;
};
