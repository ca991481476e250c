// The Maxima options: the port text, the settings the gateway reads and
// those it stores when the dialog is accepted (the time limit of a
// calculation among them), the default rule file, and the program inside an
// application bundle.
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaOptionsDialog.h"
#include "tests/maxima/MaximaTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MaximaOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        maximatest::usePrivateSettings();
        QSettings().remove(QStringLiteral("math"));
    }
    void TearDown() override { QSettings().remove(QStringLiteral("math")); }

    // Runs the gateway's dialog; edit changes it, then OK or Cancel.
    static void runDialog(GMaximaGateway& gateway, const std::function<void(QDialog*)>& edit, bool accept)
    {
        QTimer::singleShot(0, [edit, accept] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<MaximaOptionsDialog*>(widget);
                if (!dialog)
                    continue;
                edit(dialog);
                auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            }
        });
        gateway.doOptionsDialog(nullptr);
    }
};

} // namespace

TEST_F(MaximaOptions, PortTextsThatAreNoPortGiveZero)
{
    const std::pair<const char*, quint16> cases[] = {
        {"4165", 4165}, {" 80 ", 80}, {"65535", 65535}, {"65536", 0},
        {"-1", 0},      {"abc", 0},   {"", 0},          {"12ab", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaximaOptionsDialog::portFromText(QString::fromLatin1(c.first)), c.second) << c.first;
}

TEST_F(MaximaOptions, TheGatewayReadsItsSettingsWithTheirDefaults)
{
    {
        GMaximaGateway gateway;
        EXPECT_EQ(gateway.port(), 4165);
        EXPECT_TRUE(gateway.translate());
        EXPECT_TRUE(gateway.maximaPath().isEmpty());
        EXPECT_EQ(gateway.rulesPath(), gateway.defaultRulesPath());
        EXPECT_TRUE(gateway.defaultRulesPath().endsWith("/maxima.kxs"));
        EXPECT_EQ(gateway.engineName(), "Maxima");
    }
    QSettings().setValue("math/maximaPort", 65536 + 4200);
    QSettings().setValue("math/maximaTranslate", false);
    GMaximaGateway gateway;
    EXPECT_EQ(gateway.port(), 4200) << "only the low 16 bits count";
    EXPECT_FALSE(gateway.translate());
}

TEST_F(MaximaOptions, AcceptingStoresAllFourSettingsAndCancelNone)
{
    GMaximaGateway gateway;
    runDialog(
        gateway,
        [](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("pathText")->setText("/opt/maxima/bin/maxima");
            dialog->findChild<QLineEdit*>("portText")->setText("5000");
            // A rule file typed by hand is not taken; the one chosen is.
            dialog->findChild<QLineEdit*>("rulesPathText")->setText("/typed/rules.kxs");
        },
        false);
    EXPECT_FALSE(QSettings().contains("math/maximaPath")) << "cancel stores nothing";
    EXPECT_EQ(gateway.port(), 4165);

    runDialog(
        gateway,
        [](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("pathText")->setText("/opt/maxima/bin/maxima");
            dialog->findChild<QLineEdit*>("portText")->setText("not a port");
            dialog->findChild<QLineEdit*>("rulesPathText")->setText("/typed/rules.kxs");
            dialog->findChild<QCheckBox*>("translateCheck")->setChecked(false);
            dialog->findChild<QPushButton*>("standardButton")->click();
        },
        true);
    QSettings settings;
    EXPECT_EQ(settings.value("math/maximaPath").toString(), "/opt/maxima/bin/maxima");
    EXPECT_EQ(settings.value("math/maximaPort").toInt(), 0);
    EXPECT_EQ(settings.value("math/rulesPath").toString(), gateway.defaultRulesPath());
    EXPECT_FALSE(settings.value("math/maximaTranslate").toBool());
    EXPECT_EQ(gateway.maximaPath(), "/opt/maxima/bin/maxima");
    EXPECT_FALSE(gateway.translate());
}

// The limit a calculation runs to is the one the dialog shows and sets:
// the setting the engine reads at its start.
TEST_F(MaximaOptions, TheTimeLimitIsShownAndStored)
{
    const auto shownThenSet = [](int set, int* shown) {
        return [set, shown](QDialog* dialog) {
            auto* spin = dialog->findChild<QSpinBox*>("timeLimitSpin");
            ASSERT_NE(spin, nullptr) << "no time limit field";
            *shown = spin->value();
            spin->setValue(set);
        };
    };
    GMaximaGateway gateway;
    int shown = 0;
    runDialog(gateway, shownThenSet(90, &shown), false);
    EXPECT_EQ(shown, 300) << "the limit when none was set";
    EXPECT_FALSE(QSettings().contains("math/maximaTimeout")) << "cancel stores nothing";
    EXPECT_EQ(GMaximaGateway::timeLimit(), 300);

    QSettings().setValue("math/maximaTimeout", 45);
    runDialog(gateway, shownThenSet(90, &shown), true);
    EXPECT_EQ(shown, 45);
    EXPECT_EQ(QSettings().value("math/maximaTimeout").toInt(), 90);
    EXPECT_EQ(GMaximaGateway::timeLimit(), 90);

    // A limit beyond the field's range is shown at its nearest end; none
    // below a second can be set.
    QSettings().setValue("math/maximaTimeout", 10 * MaximaOptionsDialog::kLongestTimeLimit);
    runDialog(gateway, shownThenSet(0, &shown), true);
    EXPECT_EQ(shown, MaximaOptionsDialog::kLongestTimeLimit);
    EXPECT_EQ(GMaximaGateway::timeLimit(), MaximaOptionsDialog::kShortestTimeLimit);
}

TEST_F(MaximaOptions, AnApplicationBundleNamesTheProgramInsideIt)
{
    EXPECT_EQ(GMaximaGateway::programFor("/Applications/Maxima.app"),
              "/Applications/Maxima.app/Contents/Resources/opt/bin/maxima");
    EXPECT_EQ(GMaximaGateway::programFor("/Applications/Maxima.APP"), "/Applications/Maxima.APP");
    EXPECT_EQ(GMaximaGateway::programFor("/usr/bin/maxima"), "/usr/bin/maxima");
}
