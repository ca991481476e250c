// The table of an expression's values over two index variables: a header row
// of column index values, a header column of row index values and the
// expression variable in the corner. Its names are identifiers, checked by
// its dialog and when it is read.
#pragma once

#include "math/MSlot.h"

#include "math/MGrid.h"

#include <QString>

class TwoDTable : public MGrid {
public:
    TwoDTable();
    TwoDTable(QString const& variable, QString const& rowVariable, int rowStart, int rows,
              QString const& columnVariable, int columnStart, int columns, QString const& constraint);
    explicit TwoDTable(std::vector<Column*> const& columns);

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagTbl2; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override;
    void writeHTML(EHTMLWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    MGrid* cloneHolder() const override;
    bool respondsToCommand(int id) override;
    TTarvolinCommand* reactToCommand(int id) override;

    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    int extraColumnSpacing(EGraphics*) const override { return 1; }

    // Opens the dialog on the table and writes the accepted fields back.
    void doEditDialog();
    static TwoDTable* doCreationDialog(QWidget* parent);

    QString variable;
    QString rowVariable = QStringLiteral("i");
    int rowStart = 1;
    QString columnVariable = QStringLiteral("j");
    int columnStart = 1;
    QString constraint;

private:
    void copySettingsTo(TwoDTable* other) const;
    int headerWidth_ = 0;
    int headerAscent_ = 0;
};
