// The drawing dialogs: size units and their exact round trips, the OK button
// that waits for usable numbers, what accepting writes back, and the small
// tool dialogs' results.
#include "document/EInlineModel.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DrawingLineOptionsDialog.h"
#include "drawing/editor/DrawingOptionsDialog.h"
#include "drawing/editor/DrawingVariableDialog.h"
#include "drawing/editor/MakeShapeDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Looks the widget up by its object name and by type W, through all levels of the dialog. It uses
// EXPECT_NE because the ASSERT macros of GoogleTest need a function returning void; the name in
// the message tells which lookup failed.
template <class W>
W* child(QWidget* dialog, const char* name)
{
    W* w = dialog->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Reads the state through the button box, where the OK button is known by its standard role and
// needs no object name of its own.
bool okEnabled(QWidget* dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled();
}

// Replaces the whole text as a user would: insert overwrites the selection made just before.
// setText would emit textChanged but not textEdited, so a dialog that listens for real edits would
// not notice it.
void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->insert(text); // emits textEdited like typing
}
} // namespace

TEST(DrawingSizeUnits, ReadsAndShowsEachUnit)
{
    using D = DrawingOptionsDialog;
    struct Case {
        const char* text;
        int unit;
        double points;
    };
    // The expected points are cut down, not rounded: 4.44 in * 72 = 319.68 gives 319, and 3.52 cm
    // / 2.54 * 72 = 99.78 gives 99, while 3.53 cm is 100.06 and gives 100. Text that is no number
    // reads as 0, and so does a fraction when the unit is points.
    const Case reads[] = {
        {"5", D::kInches, 360},    {"10", D::kCentimeters, 283},  {"320", D::kPoints, 320},
        {"4.44", D::kInches, 319}, {"3.52", D::kCentimeters, 99}, {"3.53", D::kCentimeters, 100},
        {"abc", D::kPoints, 0},    {"abc", D::kInches, 0},        {"12.7", D::kPoints, 0},
    };
    for (const Case& c : reads)
        EXPECT_EQ(D::readPoints(c.text, c.unit), c.points) << c.text << " unit " << c.unit;
    // Showing a size rounds to two decimals: 320 / 72 = 4.444 becomes 4.44 and 100 / 72 * 2.54 =
    // 3.528 becomes 3.53. Reading 4.44 back gives 319, so text alone cannot carry a size through a
    // unit switch.
    EXPECT_EQ(D::formatPoints(320, D::kInches), "4.44");
    EXPECT_EQ(D::formatPoints(100, D::kCentimeters), "3.53");
    EXPECT_EQ(D::formatPoints(320, D::kPoints), "320");
}

class DrawingOptionsDialogTest : public ::testing::Test {
protected:
    // Runs once before the first fixture object exists, so the inline model is started before the
    // member below creates a drawing.
    static void SetUpTestSuite() { EInlineModel::startUp(); }
    // Built anew for each test, so sizes written by one test do not reach the next.
    std::unique_ptr<DDrawingEnvironment> drawing = std::make_unique<DDrawingEnvironment>();
};

TEST_F(DrawingOptionsDialogTest, UnitSwitchesKeepTheExactPointsUntilEdited)
{
    DrawingOptionsDialog dialog(drawing.get(), nullptr);
    auto* width = child<QLineEdit>(&dialog, "widthEdit");
    auto* units = child<QComboBox>(&dialog, "widthUnitCombo");
    EXPECT_EQ(width->text(), "320");
    units->setCurrentIndex(DrawingOptionsDialog::kInches);
    EXPECT_EQ(width->text(), "4.44");
    // Goes on from the rounded 4.44 without any typing. Converting from the text would end at 319,
    // so the 320 expected below shows that the points are kept apart from what the box displays.
    units->setCurrentIndex(DrawingOptionsDialog::kCentimeters);
    units->setCurrentIndex(DrawingOptionsDialog::kPoints);
    EXPECT_EQ(width->text(), "320");
    // Typed text is read as it stands: 4.44 inches are 319 points.
    units->setCurrentIndex(DrawingOptionsDialog::kInches);
    // These are the characters the box already shows. Typing them still counts as an edit, so the
    // remembered 320 must give way to 4.44 * 72, cut to 319.
    type(width, "4.44");
    units->setCurrentIndex(DrawingOptionsDialog::kPoints);
    EXPECT_EQ(width->text(), "319");
}

TEST_F(DrawingOptionsDialogTest, OkWaitsForSizesFromOneToTwoThousandPoints)
{
    DrawingOptionsDialog dialog(drawing.get(), nullptr);
    auto* width = child<QLineEdit>(&dialog, "widthEdit");
    auto* units = child<QComboBox>(&dialog, "widthUnitCombo");
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {{"0", false},  {"1", true},    {"2000", true}, {"2001", false},
                          {"-5", false}, {"abc", false}, {"", false},    {"640", true}};
    // One dialog takes all the texts in turn, so OK has to go off and on again with each edit. The
    // accepted range includes both ends, 1 and 2000; the last text, 640, leaves a usable size
    // before the unit changes.
    for (const Case& c : cases) {
        type(width, c.text);
        EXPECT_EQ(okEnabled(&dialog), c.ok) << c.text;
    }
    units->setCurrentIndex(DrawingOptionsDialog::kInches);
    type(width, "28");
    EXPECT_FALSE(okEnabled(&dialog)) << "28 in is 2016 points";
    // This is a finite double, but times 72 it overflows to infinity, so the limit has to hold for
    // the converted points and not just for the typed number. The text "inf" below is one that Qt
    // itself parses as a number.
    type(width, "1e308");
    EXPECT_FALSE(okEnabled(&dialog));
    type(width, "inf");
    EXPECT_FALSE(okEnabled(&dialog));
    // A refused size never reaches the drawing, even by a stray accept.
    dialog.accept();
    EXPECT_EQ(drawing->getWidth(), 320);
    // Rejected is also the result a new dialog starts with, so this shows that accept returned
    // without finishing the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DrawingOptionsDialogTest, AcceptWritesEverySettingBack)
{
    {
        // Accepting an untouched dialog must leave the drawing as it was. The inner scope ends
        // this dialog before the next one reads the drawing.
        DrawingOptionsDialog unchanged(drawing.get(), nullptr);
        unchanged.accept();
    }
    EXPECT_EQ(drawing->getWidth(), 320);
    EXPECT_EQ(drawing->getHeight(), 240);
    EXPECT_TRUE(drawing->getShowFrame());
    EXPECT_EQ(drawing->getIndependentName(), "x");
    EXPECT_EQ(drawing->getDependentName(), "y");

    DrawingOptionsDialog dialog(drawing.get(), nullptr);
    // The unit is chosen before the number is typed, because text is read in the current unit: 5
    // in is 360 points. Typed first, the 5 would be 5 points, and the switch would only convert
    // it.
    child<QComboBox>(&dialog, "widthUnitCombo")->setCurrentIndex(DrawingOptionsDialog::kInches);
    type(child<QLineEdit>(&dialog, "widthEdit"), "5");
    child<QComboBox>(&dialog, "heightUnitCombo")->setCurrentIndex(DrawingOptionsDialog::kCentimeters);
    type(child<QLineEdit>(&dialog, "heightEdit"), "10");
    child<QCheckBox>(&dialog, "showFrameCheckBox")->setChecked(false);
    child<QCheckBox>(&dialog, "showAxesCheckBox")->setChecked(true);
    child<QCheckBox>(&dialog, "showGridCheckBox")->setChecked(true);
    child<QComboBox>(&dialog, "gridThicknessCombo")->setCurrentIndex(2);
    child<QLineEdit>(&dialog, "independentVariableEdit")->setText("t");
    // An empty variable name is allowed and must come back empty, not replaced by the default "y".
    child<QLineEdit>(&dialog, "dependentVariableEdit")->setText("");
    dialog.accept();
    EXPECT_EQ(drawing->getWidth(), 360);
    EXPECT_EQ(drawing->getHeight(), 283);
    EXPECT_FALSE(drawing->getShowFrame());
    EXPECT_TRUE(drawing->getShowAxes());
    EXPECT_TRUE(drawing->getShowGrid());
    EXPECT_EQ(drawing->getGridThickness(), 2);
    EXPECT_EQ(drawing->getIndependentName(), "t");
    EXPECT_EQ(drawing->getDependentName(), "");
}

TEST(DrawingStyleDialogs, KeepTheArrowHeadsAndReadTheCombos)
{
    // Starts with dashing 2, a blue line and a left head only, so a value that a dialog drops or
    // resets shows up in the checks below.
    DLineProperties line(0, 2, Qt::blue, true, false);
    DDrawingProperties properties(line, false, Qt::yellow);
    DrawingFillOptionsDialog fill(properties, nullptr);
    EXPECT_EQ(child<QComboBox>(&fill, "dashingCombo")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>(&fill, "dashingCombo")->count(), 5);
    child<QComboBox>(&fill, "lineThicknessCombo")->setCurrentIndex(2);
    child<QCheckBox>(&fill, "useFillCheck")->setChecked(true);
    fill.accept();
    EXPECT_EQ(fill.getLineProperties().getThickness(), 2);
    EXPECT_EQ(fill.getLineProperties().getDashing(), 2);
    // No arrow control was touched here, so the heads have to pass through the fill dialog
    // unchanged.
    EXPECT_TRUE(fill.getLineProperties().hasLeftHead());
    EXPECT_FALSE(fill.getLineProperties().hasRightHead());
    EXPECT_TRUE(fill.getFill());
    EXPECT_EQ(fill.getFillColor(), QColor(Qt::yellow));

    // Built from the original properties, not from the fill dialog's result, so the left head is
    // still the only one set.
    DrawingLineOptionsDialog lineDialog(properties, nullptr);
    EXPECT_TRUE(child<QCheckBox>(&lineDialog, "leftArrowCheck")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&lineDialog, "rightArrowCheck")->isChecked());
    child<QCheckBox>(&lineDialog, "rightArrowCheck")->setChecked(true);
    child<QCheckBox>(&lineDialog, "leftArrowCheck")->setChecked(false);
    lineDialog.accept();
    // Comparing all the masked bits for equality, not just testing for the right head, also fails
    // if the left head stays set.
    EXPECT_EQ(lineDialog.getLineProperties().getRawStyle() & 0xC0, DLineProperties::kRightArrowMask);
    EXPECT_EQ(lineDialog.getLineProperties().getLineColor(), QColor(Qt::blue));
}

TEST(NumberDialogs, OkWaitsForFiniteNumbers)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // Blanks around a number are accepted and a decimal comma is not. 1e999 is well formed but too
    // large for a double.
    const Case cases[] = {{"3.5", true},  {"-2e3", true}, {" 4 ", true},    {"abc", false}, {"", false},
                          {"inf", false}, {"nan", false}, {"1e999", false}, {"3,5", false}};
    DrawingVariableDialog variable("1", false, nullptr);
    MakeVertexDialog vertex(nullptr);
    for (const Case& c : cases) {
        child<QLineEdit>(&variable, "valueEdit")->setText(c.text);
        EXPECT_EQ(okEnabled(&variable), c.ok) << "variable " << c.text;
        vertex.xEdit()->setText(c.text);
        // The other coordinate holds a valid 0 while one is tried, so the state of OK depends on
        // the tried field alone.
        vertex.yEdit()->setText("0");
        EXPECT_EQ(okEnabled(&vertex), c.ok) << "vertex x " << c.text;
        vertex.xEdit()->setText("0");
        vertex.yEdit()->setText(c.text);
        EXPECT_EQ(okEnabled(&vertex), c.ok) << "vertex y " << c.text;
    }
    child<QLineEdit>(&variable, "valueEdit")->setText("2.5");
    child<QCheckBox>(&variable, "lockBox")->setChecked(true);
    variable.accept();
    EXPECT_EQ(variable.getValue(), "2.5");
    EXPECT_TRUE(variable.isLocked());
}

TEST(ToolDialogs, StateAndTransitionResults)
{
    MakeStateDialog state(nullptr);
    child<QLineEdit>(&state, "labelEdit")->setText("q0");
    child<QCheckBox>(&state, "startCheck")->setChecked(true);
    child<QCheckBox>(&state, "finalCheck")->setChecked(true);
    state.accept();
    EXPECT_TRUE(state.isStartState());
    EXPECT_TRUE(state.isFinalState());
    EXPECT_EQ(state.getLabel(), "q0");

    MakeTransitionDialog transition(nullptr);
    child<QPushButton>(&transition, "epsilonButton")->click();
    child<QPushButton>(&transition, "arrowButton")->click();
    child<QPushButton>(&transition, "spaceButton")->click();
    // The three clicks must add their symbols in click order: epsilon, arrow, then the bracket
    // that stands for a space.
    EXPECT_EQ(transition.getLabel(), QString::fromUtf8("\u03B5\u2192\u23B5"));
    EXPECT_EQ(transition.result(), QDialog::Rejected) << "a symbol button must not accept the dialog";
}
