// The page-setup dialog: unit conversions, margins that keep their exact value
// while their field is not edited, refusals that name the field, numbering and
// font size, and the document's round trip through the dialog.
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "features/EPrintingSetup.h"
#include "features/PageOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Gives null for an unknown name, and the callers use the result unchecked, so the names must
// match the dialog's object names.
QLineEdit* edit(PageOptionsDialog& d, const char* name)
{
    return d.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Types over the field's text as a user would, key by key.
void typeInto(QLineEdit* field, const QString& text)
{
    // With everything selected, the first key replaces the old text. An empty text sends no key
    // and so leaves the field as it was.
    field->selectAll();
    for (QChar c : text) {
        // The field inserts the event's text, so the key code can be 0. Unlike setText, real keys
        // make the field report an edit by the user.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

QComboBox* units(PageOptionsDialog& d)
{
    return d.findChild<QComboBox*>(QStringLiteral("unitsCombo"));
}

// Accepts the dialog; a refusal box that comes up is closed and its text kept.
QString acceptAndReadRefusal(PageOptionsDialog& d)
{
    QString shown;
    // The lambda refers to locals of this function. The processEvents call below runs it before
    // they go away, also when no box came up.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            // Closing the box is what lets the accept call below return.
            box->accept();
        }
    });
    d.accept();
    QApplication::processEvents();
    return shown;
}

} // namespace

TEST(PageUnits, ConversionsOfMarginsBetweenPointsAndEachMeasure)
{
    struct Case {
        int measure;
        int points;
        const char* shown;
        const char* typed;
        int typedPoints;
    };
    // The shown and the typed text are separate checks, not a round trip. 54 points are 0.75
    // inches, shown as 0.8, while a typed 0.8 is 57.6 points, rounded to 58. In centimetres, 2.0 /
    // 2.54 * 72 is 56.7, which gives 57.
    const Case cases[] = {
        {PageOptionsDialog::Inches, 54, "0.8", "0.8", 58},
        {PageOptionsDialog::Inches, 72, "1.0", "1.25", 90},
        {PageOptionsDialog::Centimetres, 58, "2.0", "2.0", 57},
        {PageOptionsDialog::Centimetres, 72, "2.5", "2.54", 72},
        {PageOptionsDialog::Points, 54, "54", "57", 57},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageOptionsDialog::fromPoints(c.points, c.measure), QString::fromLatin1(c.shown))
            << c.points;
        bool ok = false;
        EXPECT_EQ(PageOptionsDialog::toPoints(QString::fromLatin1(c.typed), c.measure, &ok), c.typedPoints)
            << c.typed;
        EXPECT_TRUE(ok);
    }
    for (int measure : {0, 1, 2}) {
        bool ok = true;
        // Text that is no number gives 72 points in each unit, so only the flag tells it from a
        // real inch.
        EXPECT_EQ(PageOptionsDialog::toPoints(QStringLiteral("abc"), measure, &ok), 72);
        EXPECT_FALSE(ok);
        EXPECT_EQ(PageOptionsDialog::toPoints(QString(), measure, &ok), 72);
        EXPECT_FALSE(ok);
    }
}

TEST(PageSetupDialog, UneditedMarginsKeepTheirExactPointsThroughUnitChanges)
{
    EInlineModel::startUp();
    EDocument d;
    PageOptionsDialog dialog(&d, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Page Setup"));
    EXPECT_EQ(edit(dialog, "leftEdit")->text(), QStringLiteral("0.8"));
    // The 54 points give 1.905 centimetres, shown as 1.9. Converting the rounded 0.8 inches
    // instead would give 2.0.
    units(dialog)->setCurrentIndex(1);
    EXPECT_EQ(edit(dialog, "leftEdit")->text(), QStringLiteral("1.9")) << "54 pt, not the 0.8 shown";
    units(dialog)->setCurrentIndex(2);
    EXPECT_EQ(edit(dialog, "topEdit")->text(), QStringLiteral("54"));
    units(dialog)->setCurrentIndex(0);
    typeInto(edit(dialog, "rightEdit"), QStringLiteral("0.8")); // typed: means what it says
    EXPECT_EQ(edit(dialog, "rightEdit")->text(), QStringLiteral("0.8"));
    EXPECT_EQ(acceptAndReadRefusal(dialog), QString());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const EDocumentPrefs& p = d.getPrefs();
    // The right margin was retyped with the text it already showed, and that alone makes it 58.
    // The three untouched ones keep their 54.
    EXPECT_EQ(p.getLeftMargin(), 54);
    EXPECT_EQ(p.getTopMargin(), 54);
    EXPECT_EQ(p.getBottomMargin(), 54);
    EXPECT_EQ(p.getRightMargin(), 58);
    EXPECT_EQ(p.getPreferredMeasure(), EDocumentPrefs::Inches);
}

TEST(PageSetupDialog, MarginsThatAreNoUsableMarginAreRefusedByName)
{
    EInlineModel::startUp();
    struct Case {
        const char* field;
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"leftEdit", "wide", "Left"},
        {"bottomEdit", "-1", "Bottom"},
        {"rightEdit", "8", "Right"}, // 8 inches: with the left margin no text fits across
        {"topEdit", "", "Top"},
    };
    for (const Case& c : cases) {
        EDocument d;
        d.setModified(false);
        PageOptionsDialog dialog(&d, nullptr);
        // Needed for the row with the empty text, for which typeInto sends no key and the old
        // margin would stay.
        edit(dialog, c.field)->clear();
        typeInto(edit(dialog, c.field), QString::fromLatin1(c.text));
        // A field with letters is left for OK to refuse, not guessed at.
        units(dialog)->setCurrentIndex(2);
        // Back to inches, the unit the texts in the table are meant in.
        units(dialog)->setCurrentIndex(0);
        // Asked for before the dialog is accepted; the message box must then show the same words.
        const QString refusal = dialog.refusal();
        EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.named)))
            << c.field << ": " << refusal.toStdString();
        EXPECT_EQ(acceptAndReadRefusal(dialog), refusal) << c.field;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.field;
        // A refusal stores nothing at all, not even the fields that were in order.
        EXPECT_EQ(d.getPrefs(), EDocumentPrefs()) << c.field;
    }
}

TEST(PageSetupDialog, NumberingAndFontSizeAreStored)
{
    EInlineModel::startUp();
    struct Case {
        bool check;
        const char* first;
        int stored;
        int font;
    };
    // An empty or unreadable first page is stored as 1 without a refusal, while 0 and negative
    // numbers are kept as typed. The second row shows that the number is stored even with page
    // numbers switched off.
    const Case cases[] = {{true, "", 1, 14}, {false, "0", 0, 8}, {true, "-3", -3, 18}, {true, "x", 1, 11}};
    for (const Case& c : cases) {
        EDocument d;
        PageOptionsDialog dialog(&d, nullptr);
        dialog.findChild<QCheckBox*>(QStringLiteral("numberPagesCheck"))->setChecked(c.check);
        edit(dialog, "firstPageEdit")->setText(QString::fromLatin1(c.first));
        dialog.findChild<QSpinBox*>(QStringLiteral("fontSizeSpin"))->setValue(c.font);
        dialog.accept();
        EXPECT_EQ(d.getPrefs().getWantsPageNumbers(), c.check);
        EXPECT_EQ(d.getPrefs().getFirstPageNumber(), c.stored) << c.first;
        EXPECT_EQ(d.getPrefs().getBaseFontSize(), c.font);
    }
}

TEST(PageSetupDialog, TheDocumentsDialogMarksItChangedOnlyWhenAccepted)
{
    EInlineModel::startUp();
    EPrintingSetup::install();
    for (bool accept : {false, true}) {
        EDocument d;
        d.setModified(false);
        // Queued before the dialog opens, since the call below returns only once it is closed. A
        // failed ASSERT in here leaves the lambda, not the test.
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<PageOptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("leftEdit"))->setText(QStringLiteral("1"));
            accept ? dialog->accept() : dialog->reject();
        });
        d.doPrintingOptionsDialog();
        EXPECT_EQ(d.isModified(), accept);
        // The typed 1 is one inch, 72 points. After a cancel the margin is still the 54 of a new
        // document.
        EXPECT_EQ(d.getPrefs().getLeftMargin(), accept ? 72 : 54);
    }
}
