// Every dialog of the program as a keyboard user meets it: shown, it has the
// keyboard in its first field with the field's old value selected, so that
// typing replaces the value; Tab leads to the next field, not to a button;
// Return presses OK and the dialog is accepted; and its title names it.
#include "calculation/GPlotTarget.h"
#include "calculation/mathematica/MathematicaOptionsDialog.h"
#include "calculation/maxima/EngineStartingDialog.h"
#include "calculation/maxima/MaximaOptionsDialog.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/MakeDocSectionDialog.h"
#include "document/TextOptionsDialog.h"
#include "document/TextPrefs.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DrawingLineOptionsDialog.h"
#include "drawing/editor/DrawingOptionsDialog.h"
#include "drawing/editor/DrawingVariableDialog.h"
#include "drawing/editor/MakeShapeDialogs.h"
#include "export/EWebExportPrefs.h"
#include "export/EWebService.h"
#include "export/WebDocumentDialog.h"
#include "export/WebLoginDialog.h"
#include "features/LinkOptionsDialog.h"
#include "features/PageOptionsDialog.h"
#include "features/PlotOptionsDialog.h"
#include "features/SlideOrganizerDialog.h"
#include "math/MakeEqnSetDialog.h"
#include "math/MakeMatrixDialog.h"
#include "math/MakeOverscriptDialog.h"
#include "math/MakeSplitFunctionDialog.h"
#include "math/MakeTableDialog.h"
#include "math/MakeTwoDTableDialog.h"
#include "tests/export/FakeWebService.h"
#include "tests/support/WaitFor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace dialogkeys {
namespace {

// Drives real dialogs with synthetic key events, then reads focus, selection, default button and
// result back from the widgets. press and typeText put events in, while fieldText and
// isAcceptButton interpret what the dialog shows. The first test runs a table of Case rows through
// one loop, where each step relies on the one before: the keyboard must be in the first field
// before typing, and back there before Return. The second test checks the values two dialogs hold
// after typing. The fixture clears the static hooks and tokens after each test, because they
// outlive the dialogs.
void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = QString())
{
    // sendEvent delivers before it returns and takes no ownership, so both events can live on the
    // stack and a caller can read the new focus or text straight after press.
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    // The release goes to the same widget even if the press moved the focus, so the target must
    // survive its own key press. Accepting a dialog here only hides it.
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

// Types the text into whatever has the keyboard, one key at a time.
void typeText(const QString& text)
{
    // The focus is looked up again for each character, so something must have the keyboard
    // throughout. For ASCII letters Qt's key codes equal the upper-case character: "q" is sent as
    // Qt::Key_Q with the text "q", and a line edit inserts the text, not the code.
    for (QChar c : text)
        press(QApplication::focusWidget(), c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The text a field shows and the part of it that is selected.
bool fieldText(QWidget* field, QString* text, QString* selected)
{
    // The cast gives null for combo boxes, lists and other widgets that are not line edits.
    QLineEdit* edit = qobject_cast<QLineEdit*>(field);
    // A spin box has the focus itself but keeps its text in an inner line edit, so that child is
    // read instead.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        edit = spin->findChild<QLineEdit*>();
    // On false the output strings stay untouched, which lets the caller skip the selection check
    // for fields without text.
    if (!edit)
        return false;
    *text = edit->text();
    *selected = edit->selectedText();
    return true;
}

// The button Return should press: the OK of a button box, or a lone OK.
bool isAcceptButton(QPushButton* button)
{
    // A button box is the direct parent of its buttons, so the role can be asked there whatever
    // the button's label says.
    if (auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget()))
        return box->buttonRole(button) == QDialogButtonBox::AcceptRole;
    return button->objectName() == QLatin1String("okButton");
}

// One row of the table. The strings for fields are object names, so renaming a widget in a dialog
// means changing its row too.
struct Case {
    const char* title;
    // Returns a new dialog without a parent, which the caller owns. It runs only when the loop
    // reaches the row, so the dialogs of different rows never compete for the focus.
    std::function<QDialog*()> make;
    // The field the keyboard starts in; null for a notice without fields.
    const char* first;
    // Typed into the first field, replacing its value; null for a field
    // that takes no text (a list or a fixed choice).
    const char* typed;
    // Where Tab leads from the first field; null when a button comes next.
    const char* next;
};

class DialogKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EInlineModel::startUp(); }
    void TearDown() override
    {
        // The hooks set in the test capture its local variables by reference. Left in place, they
        // would refer to dead objects once the test has returned, also when an ASSERT ends it
        // early.
        WebDocumentDialog::setLoginRunner(nullptr);
        WebDocumentDialog::setMessageShower(nullptr);
        EWebService::forgetAllTokens();
    }
};

TEST_F(DialogKeys, EveryDialogOpensInItsFirstFieldAndReturnAccepts)
{
    // These objects are declared before the table because the dialogs receive bare pointers to
    // them. They live until the test ends, while each dialog is destroyed at the end of its loop
    // pass.
    auto drawing = std::make_shared<DDrawingEnvironment>();
    auto document = std::make_shared<EDocument>(QStringLiteral("Some text"));
    auto textPrefs = std::make_shared<TextPrefs>();
    auto plot2d = std::make_shared<E2dPlotSettings>();
    plot2d->xVar = "x";
    plot2d->xMin = "-5";
    plot2d->xMax = "5";
    auto plot3d = std::make_shared<E3dPlotSettings>();
    plot3d->xVar = "x";
    plot3d->yVar = "y";
    auto webPrefs = std::make_shared<EWebExportPrefs>();
    webPrefs->server = "https://example.org";
    webPrefs->path = "notes";
    webPrefs->title = "Notes";
    // The login goes to a local stand-in of the service, through the same
    // network access the program uses.
    webtest::FakeWebService web;
    auto service = std::make_shared<QNetworkAccessManager>();
    int logins = 0;
    // Reports a successful login without opening a second dialog, which would take the keyboard
    // from the one under test. The count is checked after the loop.
    WebDocumentDialog::setLoginRunner([&](QNetworkAccessManager*, const QString&, QWidget*) {
        ++logins;
        return true;
    });
    std::vector<QString> messages;
    // Collects messages instead of showing them, so an unexpected one fails the check at the end
    // and doesn't wait for a user.
    WebDocumentDialog::setMessageShower([&](QWidget*, const QString& text) { messages.push_back(text); });

    // Example of a row: Create Matrix starts in rowsEdit, "3" replaces the value there, and Tab
    // leads to colsEdit. A null in the last column skips the Tab check, it doesn't test that a
    // button follows.
    const Case cases[] = {
        {"Create Equation Set", [] { return new MakeEqnSetDialog(nullptr); }, "rowsEdit", "3", nullptr},
        {"Create Split Function", [] { return new MakeSplitFunctionDialog(nullptr); }, "rowsEdit", "3",
         nullptr},
        {"Create Matrix", [] { return new MakeMatrixDialog(nullptr); }, "rowsEdit", "3", "colsEdit"},
        {"Create Table", [] { return new MakeTableDialog(nullptr); }, "rowsEdit", "3", "colsEdit"},
        {"Create Overscript", [] { return new MakeOverscriptDialog("x", nullptr); }, "textEdit", "v",
         nullptr},
        {"Make Two D Table",
         [] {
             // The parameters give varEdit the old value "a", so that typing "b" has something to
             // replace.
             auto* d = new MakeTwoDTableDialog(nullptr);
             MakeTwoDTableDialog::Parameters p;
             p.variable = "a";
             p.rowVariable = "i";
             p.rowStart = 1;
             p.rows = 2;
             p.columnVariable = "j";
             p.columnStart = 1;
             p.columns = 2;
             d->setParameters(p, false);
             return d;
         },
         "varEdit", "b", "rowVarEdit"},
        {"Vertex",
         [] {
             // As the vertex tool fills it: the centre of the drawing's view.
             auto* d = new MakeVertexDialog(nullptr);
             d->xEdit()->setText("1.5");
             d->yEdit()->setText("-2");
             return d;
         },
         "xEdit", "3", "yEdit"},
        {"Make State", [] { return new MakeStateDialog(nullptr); }, "labelEdit", "q", "startCheck"},
        {"Make Transition", [] { return new MakeTransitionDialog(nullptr); }, "labelEdit", "a",
         "epsilonButton"},
        {"Variable Properties", [] { return new DrawingVariableDialog("1.5", false, nullptr); }, "valueEdit",
         "2", "lockBox"},
        {"Drawing Properties", [&] { return new DrawingOptionsDialog(drawing.get(), nullptr); }, "widthEdit",
         "200", "widthUnitCombo"},
        {"Color and Fill", [] { return new DrawingFillOptionsDialog(DDrawingProperties(), nullptr); },
         "lineThicknessCombo", nullptr, nullptr},
        {"Line Properties", [] { return new DrawingLineOptionsDialog(DDrawingProperties(), nullptr); },
         "lineThicknessCombo", nullptr, nullptr},
        {"Link Options", [] { return new LinkOptionsDialog(nullptr); }, "linkEdit", "https://example.org",
         "displayEdit"},
        {"Page Setup", [&] { return new PageOptionsDialog(document.get(), nullptr); }, "unitsCombo", nullptr,
         "leftEdit"},
        {"2d Plot Settings", [&] { return new Plot2dOptionsDialog(plot2d.get(), nullptr); }, "xVarEdit", "t",
         "xMinEdit"},
        {"3d Plot Settings", [&] { return new Plot3dOptionsDialog(plot3d.get(), nullptr); }, "xVarEdit", "t",
         "xMinEdit"},
        {"Organize Slides",
         [] {
             return new SlideOrganizerDialog({QPixmap(64, 48), QPixmap(64, 48)}, nullptr);
         },
         "slideList", nullptr, nullptr},
        {"Create Section", [] { return new MakeDocSectionDialog(nullptr); }, "columnSpinner", "3", nullptr},
        {"Text Options", [&] { return new TextOptionsDialog(textPrefs.get(), nullptr); }, "textComboBox",
         nullptr, "mathComboBox"},
        {"Maxima Options",
         [] {
             return new MaximaOptionsDialog("/usr/bin/maxima", 4010, "rules.kxs", "rules.kxs", true, nullptr);
         },
         "pathText", "/opt/maxima", "pathButton"},
        {"Mathematica Options", [] { return new MathematicaOptionsDialog("/opt/kernel", false, nullptr); },
         "pathText", "/opt/math", nullptr},
        {"Web Document Options", [&] { return new WebDocumentDialog(*webPrefs, service.get(), nullptr); },
         "serverEdit", "https://example.com", "pathEdit"},
        {"Web Service Login", [&] { return new WebLoginDialog(service.get(), web.url(), nullptr); },
         "userNameEdit", "me", "passwordEdit"},
        {"Engine Startup", [] { return new EngineStartingDialog(nullptr); }, nullptr, nullptr, nullptr},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Owns the dialog for this pass, so it is destroyed on continue and on a failed ASSERT as
        // well.
        std::unique_ptr<QDialog> dialog(c.make());
        EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
        if (!c.first)
            continue; // a notice: nothing to type, nothing to press
        QWidget* first = dialog->findChild<QWidget*>(QString::fromLatin1(c.first));
        // A failed ASSERT leaves the whole test, so later rows don't run. EXPECT is used where the
        // remaining steps still make sense.
        ASSERT_NE(first, nullptr);

        dialog->show();
        // The window system activates a window some time after show, and until then there may be
        // no focus widget to ask or to type into.
        ASSERT_TRUE(
            testsupport::waitFor([&] { return dialog->isActiveWindow() && QApplication::focusWidget(); }));
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.first)
            << "where the keyboard starts";

        // Counted before Tab is pressed, because an auto-default button that gains the focus
        // becomes the default and would change the answer.
        int defaults = 0;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isDefault()) {
                ++defaults;
                EXPECT_TRUE(isAcceptButton(button)) << "Return presses " << qPrintable(button->text());
            }
        EXPECT_EQ(defaults, 1);

        QString text, selected;
        // Must be read before typing, which removes the selection. An empty field passes, since
        // both strings are then empty.
        if (fieldText(first, &text, &selected))
            EXPECT_EQ(selected.toStdString(), text.toStdString()) << "the old value is selected";
        if (c.typed) {
            // In the Vertex row xEdit holds "1.5": with the value selected, typing "3" leaves "3",
            // whereas with the cursor merely at the end it would leave "1.53".
            typeText(QString::fromUtf8(c.typed));
            ASSERT_TRUE(fieldText(first, &text, &selected));
            EXPECT_EQ(text.toStdString(), c.typed) << "typing replaces the old value";
        }
        if (c.next) {
            press(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.next) << "Tab";
            // Besides checking the way back, this restores the focus for Return. In Make
            // Transition, Tab ends on epsilonButton, where Return could press that button instead
            // of OK.
            press(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.first) << "Shift+Tab";
        }

        // A line edit passes Return on to its parents until the dialog clicks its default button.
        // A new dialog's result is not Accepted, so the wait below can't succeed before that.
        press(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // The login is answered through the event loop.
        EXPECT_TRUE(testsupport::waitFor([&] { return dialog->result() == QDialog::Accepted; }))
            << "Return accepts";
        dialog->hide();
    }
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : qPrintable(messages.front()));
    // An ASSERT, because the next line indexes the first request. The name "me" in its body is
    // what the loop typed into userNameEdit.
    ASSERT_EQ(web.requests.size(), 1u);
    EXPECT_TRUE(web.requests[0].body.contains("\"name\":\"me\"")) << web.requests[0].body.constData();
}

// What the dialogs make of typed values: the grid the Create Matrix dialog
// asks for, and the coordinates of a new vertex.
TEST_F(DialogKeys, TypedValuesReplaceTheOldOnes)
{
    MakeMatrixDialog matrix(nullptr);
    matrix.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return matrix.isActiveWindow() && QApplication::focusWidget(); }));
    typeText("3");
    press(QApplication::focusWidget(), Qt::Key_Tab);
    // Reaching a line edit with Tab selects its content, so "4" replaces the old column count.
    // Using 3 and 4 would also reveal rows and columns being swapped.
    typeText("4");
    press(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // No wait is needed here: the key is delivered synchronously, so the dialog must already be
    // accepted when press returns.
    EXPECT_EQ(matrix.result(), QDialog::Accepted);
    EXPECT_EQ(matrix.rows(), 3);
    EXPECT_EQ(matrix.columns(), 4);

    MakeVertexDialog vertex(nullptr);
    vertex.xEdit()->setText("0.25");
    vertex.yEdit()->setText("0.5");
    vertex.show();
    // The matrix dialog still exists but was hidden when accepted, so this one can become the
    // active window.
    ASSERT_TRUE(testsupport::waitFor([&] { return vertex.isActiveWindow() && QApplication::focusWidget(); }));
    typeText("2");
    press(QApplication::focusWidget(), Qt::Key_Tab);
    // Two keys: the minus sign replaces the selected "0.5", and the 1 is added after it.
    typeText("-1");
    press(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(vertex.result(), QDialog::Accepted);
    EXPECT_EQ(vertex.xEdit()->text().toStdString(), "2");
    EXPECT_EQ(vertex.yEdit()->text().toStdString(), "-1");
}

} // namespace
} // namespace dialogkeys
