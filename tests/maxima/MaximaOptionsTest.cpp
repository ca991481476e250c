// The Maxima options: the port text, the settings the gateway reads and
// those it stores when the dialog is accepted (the time limit of a
// calculation among them, and none the user left as they were), the default
// rule file, which is never stored, a chosen rule file that has gone, and
// the program inside an application bundle.
#include "calculation/GRuleSet.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaOptionsDialog.h"
#include "mathmodel/ScriptNode.h"
#include "tests/maxima/MaximaTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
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

TEST_F(MaximaOptions, AcceptingStoresWhatTheUserChangedAndCancelNothing)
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
    EXPECT_FALSE(settings.contains("math/rulesPath"))
        << "the default rule file is looked for where the program is";
    EXPECT_EQ(gateway.rulesPath(), gateway.defaultRulesPath());
    EXPECT_FALSE(settings.value("math/maximaTranslate").toBool());
    EXPECT_EQ(gateway.maximaPath(), "/opt/maxima/bin/maxima");
    EXPECT_FALSE(gateway.translate());
}

// OK on what the dialog showed stores nothing: a setting left unset keeps
// its default, which for the rule file is found beside the program at each
// start, wherever the program has been moved or upgraded to since.
TEST_F(MaximaOptions, AcceptingWithNothingChangedLeavesEverySettingUnset)
{
    GMaximaGateway gateway;
    runDialog(
        gateway, [](QDialog*) {}, true);
    EXPECT_EQ(QSettings().allKeys().join(' ').toStdString(), "") << "stored although nothing was changed";
    EXPECT_EQ(gateway.rulesPath(), gateway.defaultRulesPath());
    EXPECT_EQ(gateway.port(), 4165);
    EXPECT_TRUE(gateway.translate());
}

// The rule file setting holds only a file the user chose: "Use Default" or
// the default itself takes the setting away, a chosen file stays.
TEST_F(MaximaOptions, TheDefaultRuleFileIsNeverStored)
{
    const QString defaultRules = GMaximaGateway().defaultRulesPath();
    const QString chosen = QStringLiteral("/chosen/rules.kxs");
    const struct {
        const char* what;
        QString stored; // empty: unset
        bool useDefault;
        QString after; // empty: unset
    } cases[] = {
        {"unset, OK", QString(), false, QString()},
        {"unset, Use Default", QString(), true, QString()},
        {"a chosen file, OK", chosen, false, chosen},
        {"a chosen file, Use Default", chosen, true, QString()},
        {"the default stored before, OK", defaultRules, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings().remove(QStringLiteral("math"));
        if (!c.stored.isEmpty())
            QSettings().setValue("math/rulesPath", c.stored);
        GMaximaGateway gateway;
        const bool useDefault = c.useDefault;
        runDialog(
            gateway,
            [useDefault](QDialog* dialog) {
                if (useDefault)
                    dialog->findChild<QPushButton*>("standardButton")->click();
            },
            true);
        EXPECT_EQ(QSettings().value("math/rulesPath").toString().toStdString(), c.after.toStdString());
        EXPECT_EQ(QSettings().contains("math/rulesPath"), !c.after.isEmpty());
        EXPECT_EQ(gateway.rulesPath().toStdString(),
                  (c.after.isEmpty() ? defaultRules : c.after).toStdString());
    }
}

// A start with a chosen rule file that no longer exists uses the default
// one and says so where the engine's start-up messages go: the status line
// and a notice. The setting stays, in case the file comes back. The program
// is one that does not exist: what matters happens before it is started.
TEST_F(MaximaOptions, AChosenRuleFileThatIsGoneGivesWayToTheDefaultWithANotice)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString own = QDir(folder.path()).filePath(QStringLiteral("own.kxs"));
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("eval(X, compute(function[\"factor\", X]), \"Factor only\", swap)\n");
    }
    const QString gone = QDir(folder.path()).filePath(QStringLiteral("moved-away/maxima.kxs"));
    const QString defaultRules = GMaximaGateway().defaultRulesPath();
    ASSERT_TRUE(QFile::exists(defaultRules)) << defaultRules.toStdString();
    const struct {
        const char* what;
        QString stored; // empty: unset
        bool defaultUsed;
        bool notice;
    } cases[] = {
        {"unset", QString(), true, false},
        {"a chosen file", own, false, false},
        {"a chosen file that is gone", gone, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings().remove(QStringLiteral("math"));
        QSettings().setValue("math/maximaPath", QDir(folder.path()).filePath(QStringLiteral("no-maxima")));
        if (!c.stored.isEmpty())
            QSettings().setValue("math/rulesPath", c.stored);
        maximatest::RecordingView view;
        GMaximaGateway gateway;
        ASSERT_TRUE(gateway.open(&view)) << gateway.lastError().toStdString();
        const std::size_t rules = GRuleSet::getInstance()->evalRules.size();
        const QString notice = gateway.lastNotice();
        const bool shown =
            view.dialogParent()->findChild<QMessageBox*>(QStringLiteral("maximaNotice")) != nullptr;
        const std::vector<QString> messages = view.messages;
        gateway.close();
        if (c.defaultUsed)
            EXPECT_GT(rules, 1u) << "the default rule file was not loaded";
        else
            EXPECT_EQ(rules, 1u) << "the chosen rule file was not loaded";
        if (c.notice) {
            const QString expected =
                QStringLiteral("The rule file \"%1\" chosen in the Engine Options does not "
                               "exist; Maxima uses the default rule file.")
                    .arg(QDir::toNativeSeparators(gone));
            EXPECT_EQ(notice.toStdString(), expected.toStdString());
            EXPECT_TRUE(shown) << "no notice box";
            EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end())
                << "not in the status line";
        } else {
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
            EXPECT_FALSE(shown);
        }
        EXPECT_EQ(QSettings().value("math/rulesPath").toString().toStdString(), c.stored.toStdString())
            << "the setting stays as it was";
    }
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
