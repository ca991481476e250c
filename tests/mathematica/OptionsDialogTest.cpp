// The Mathematica options: the fixed form, the path button's file choice,
// OK and Cancel, and the gateway storing what was accepted and changed.
#include "calculation/mathematica/MathematicaGateway.h"
#include "calculation/mathematica/MathematicaOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The dialog is found and worked through object names and button clicks, first on its own and then
// as the gateway opens it. The path button gets its file from chooser, which answers with the
// shared chosen, so a test sets chosen before the click. When the gateway opens the dialog, the
// answer must be queued beforehand, because doOptionsDialog comes back only after the dialog has
// closed. What was stored is then read back through QSettings from the fixture's temporary folder.
QString chosen;
QString chooser(QWidget*)
{
    return chosen;
}

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings of this process only: tests run side by side.
        ASSERT_TRUE(dir_.isValid());
        // setPath has no effect on QSettings objects that already exist, so it comes before the
        // first one made here.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings().clear();
        MathematicaOptionsDialog::setFileChooser(&chooser);
    }
    void TearDown() override
    {
        // The chooser is set on the class, not on one dialog, and would otherwise stay in place
        // after this fixture is gone.
        MathematicaOptionsDialog::setFileChooser(nullptr);
        QSettings().clear();
    }

    QTemporaryDir dir_;
};

TEST_F(OptionsDialogTest, TheFormShowsTheValuesAtItsFixedPlaces)
{
    MathematicaOptionsDialog dialog("/opt/kernel", false, nullptr);
    EXPECT_EQ(dialog.objectName(), "MathematicaOptions");
    EXPECT_EQ(dialog.windowTitle(), "Mathematica Options");
    EXPECT_EQ(dialog.size(), QSize(382, 202));
    auto* group = dialog.findChild<QGroupBox*>("groupBox");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Path to Kernel");
    EXPECT_EQ(group->geometry(), QRect(12, 10, 360, 105));
    auto* path = dialog.findChild<QLineEdit*>("pathText");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text(), "/opt/kernel");
    EXPECT_EQ(path->geometry(), QRect(10, 20, 341, 21));
    auto* check = dialog.findChild<QCheckBox*>("translateCheck");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Translate e to E and i to I");
    EXPECT_FALSE(check->isChecked());
    for (const char* name : {"pathButton", "okButton", "cancelButton"})
        EXPECT_NE(dialog.findChild<QPushButton*>(name), nullptr) << name;
    EXPECT_EQ(dialog.findChild<QPushButton*>("pathButton")->text(), "Change...");
}

TEST_F(OptionsDialogTest, ThePathButtonKeepsTheTextWhenTheChoiceIsCancelled)
{
    MathematicaOptionsDialog dialog("/opt/kernel", true, nullptr);
    auto* path = dialog.findChild<QLineEdit*>("pathText");
    // An empty choice is how a cancelled file dialog looks to the path button.
    chosen.clear();
    dialog.findChild<QPushButton*>("pathButton")->click();
    EXPECT_EQ(path->text(), "/opt/kernel");
    chosen = "/usr/local/bin/math";
    dialog.findChild<QPushButton*>("pathButton")->click();
    EXPECT_EQ(path->text(), "/usr/local/bin/math");
    EXPECT_EQ(dialog.kernelPath(), "/opt/kernel") << "taken over only with OK";
    dialog.findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(dialog.kernelPath(), "/usr/local/bin/math");
    EXPECT_TRUE(dialog.translate());
}

// OK stores both values in the gateway and the settings, an empty path
// included; Cancel changes nothing.
TEST_F(OptionsDialogTest, TheGatewayStoresWhatWasAccepted)
{
    MathematicaGateway gateway;
    gateway.setKernelPath("/opt/kernel");
    // Queues the answer to the next dialog. The zero timer fires once an event loop runs, here the
    // dialog's own, so this is called before doOptionsDialog. The inner lambda copies its values,
    // since the outer call has returned by the time it runs.
    auto answer = [](const char* button, const QString& path, bool translate) {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<MathematicaOptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("pathText")->setText(path);
            dialog->findChild<QCheckBox*>("translateCheck")->setChecked(translate);
            dialog->findChild<QPushButton*>(button)->click();
        });
    };
    answer("cancelButton", "/elsewhere", false);
    gateway.doOptionsDialog(nullptr);
    EXPECT_EQ(gateway.kernelPath(), "/opt/kernel");
    EXPECT_TRUE(gateway.translate());
    // This also shows that setKernelPath above changed the gateway alone and wrote nothing to the
    // settings.
    EXPECT_FALSE(QSettings().contains("math/kernelPath"));

    answer("okButton", "", false);
    gateway.doOptionsDialog(nullptr);
    EXPECT_EQ(gateway.kernelPath(), "");
    EXPECT_FALSE(gateway.translate());
    EXPECT_EQ(QSettings().value("math/kernelPath").toString(), "");
    EXPECT_FALSE(QSettings().value("math/mmaTranslate").toBool());

    // A second gateway gets its values from the settings as it is built. Translation is on by
    // default, so false here can only come from what OK stored.
    MathematicaGateway next;
    EXPECT_EQ(next.kernelPath(), "");
    EXPECT_FALSE(next.translate());
}

// OK on what the dialog showed stores nothing: a setting left unset keeps
// its default. A path the user emptied is a change, and stored.
TEST_F(OptionsDialogTest, AcceptingWithNothingChangedLeavesTheSettingsUnset)
{
    MathematicaGateway gateway;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<MathematicaOptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    gateway.doOptionsDialog(nullptr);
    // The keys are joined into one text so that a failure names the settings that were stored.
    EXPECT_EQ(QSettings().allKeys().join(' ').toStdString(), "");
    EXPECT_EQ(gateway.kernelPath(), "");
    EXPECT_TRUE(gateway.translate());
}

} // namespace
