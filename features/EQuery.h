// A question mark in a box that stands for a value the user gives later. A
// click asks for an expression, which then takes the query's place; a
// Control-click edits the prompt; a calculation that meets a query asks
// through the engine gateway.
#pragma once

#include "document/EStructComp.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"

#include <QString>

class EQuery : public EStructComp {
public:
    EQuery() = default;
    explicit EQuery(const QString& prompt) : prompt_(prompt) {}

    // Asks for a prompt; null when cancelled (an empty prompt is fine).
    static EQuery* doCreationDialog(QWidget* parent);

    const QString& getPrompt() const { return prompt_; }
    void setPrompt(const QString& prompt);

    EElement* clone(TResolver*) override { return new EQuery(prompt_); }
    TTypeDescriptor variety() const override { return gTagQuer; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override { return true; }
    void writeHTML(EHTMLWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    // Stands in running text like a word: LaTeX writes it in text mode.
    short getStyle() const override { return 0; }
    ETextComp* setStyle(EStyleEntry*) override { return this; }
    void setDownSize(short level) override { sizeLevel_ = level; }

    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    TCursor classifyCursor(TView*, const QPoint&, bool) override;

private:
    QString prompt_;
    short sizeLevel_ = 0;
};

class EQueryTracker : public TTracker {
public:
    EQueryTracker(TView* view, const QPoint& point, EQuery* query, bool control)
        : TTracker(view, point), query_(query), control_(control)
    {}
    void continueTracking(const QPoint&) override {}
    void endTracking(const QPoint& point) override;

private:
    EQuery* query_;
    bool control_;
};

// Asks for the answer and posts its replacement of the query.
class AQueryAction : public TTarvolinCommand {
public:
    AQueryAction(TView* view, EQuery* query);
    void redo() override;
    int id() const override { return 64; }
    bool canUndo() const override { return false; }

private:
    EQuery* query_;
};

class AQueryOptionsAction : public TTarvolinCommand {
public:
    AQueryOptionsAction(TView* view, EQuery* query);
    void redo() override;
    int id() const override { return 65; }
    bool canUndo() const override { return false; }

private:
    EQuery* query_;
};
