// A hyperlink in running text: a display text shown blue and underlined, and
// a target (a web or mail address, or a file) that a click opens. A
// Command-click edits it; Shift-click selects across it like any structure.
#pragma once

#include "document/EStructComp.h"

#include <QString>

class ELink : public EStructComp {
public:
    ELink() = default;
    ELink(const QString& display, const QString& target, bool isFile)
        : display_(display), target_(target), isFile_(isFile)
    {}

    // The link options dialog, empty; null when cancelled.
    static ELink* doCreationDialog(QWidget* parent);

    EElement* clone(TResolver*) override { return new ELink(display_, target_, isFile_); }
    TTypeDescriptor variety() const override { return gTagLink; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override { return true; }
    void writeHTML(EHTMLWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    // Running text, not mathematics: LaTeX writes a link in text mode.
    short getStyle() const override { return 0; }
    ETextComp* setStyle(EStyleEntry*) override { return this; }
    void setDownSize(short level) override { sizeLevel_ = level; }

    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    TCursor classifyCursor(TView*, const QPoint&, bool) override;

    const QString& getDisplay() const { return display_; }
    // What the page shows: the display text, or the target when the link
    // has none, so that the link is never an empty, unclickable speck.
    const QString& shownText() const { return display_.isEmpty() ? target_ : display_; }
    const QString& getTarget() const { return target_; }
    bool isFile() const { return isFile_; }
    // Replaces all three and has the document laid out and saved anew.
    void setFields(const QString& display, const QString& target, bool isFile);

private:
    QString display_;
    QString target_;
    bool isFile_ = false;
    short sizeLevel_ = 0;
};
