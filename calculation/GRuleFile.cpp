// Rule-file location and loading with an all-or-nothing outcome: what a
// failed file added to the rule set is taken out again.
#include "calculation/GRuleFile.h"

#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "calculation/PRuleParser.h"
#include "mathmodel/ScriptNode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
// A rule file is configuration, not data of unbounded size.
const qint64 kMaxRuleFileBytes = 4 * 1024 * 1024;

// A relative path is refused because it would be resolved against the working directory.
bool isUsableFile(const QString& path)
{
    QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isReadable();
}
} // namespace

// The first existing folder wins, so one beside the executable hides the shared one. The canonical
// path removes the ".." of the second candidate; the result is empty when neither exists.
QString GRuleFile::installedFolder()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {QDir(appDir).filePath(QStringLiteral("Calculation")),
                                    QDir(appDir).filePath(QStringLiteral("../share/tarvolin/Calculation"))};
    for (const QString& folder : candidates)
        if (QFileInfo(folder).isDir())
            return QDir(folder).canonicalPath();
    return QString();
}

// A chosen file that is missing, unreadable or given by a relative path is passed over without a
// message, and the installed file is used instead. An empty setting key skips the user's choice
// altogether.
QString GRuleFile::locate(const QString& fileName, const QString& settingKey)
{
    if (!settingKey.isEmpty()) {
        const QString chosen = QSettings().value(settingKey).toString();
        if (!chosen.isEmpty() && isUsableFile(chosen))
            return QFileInfo(chosen).canonicalFilePath();
    }
    const QString folder = installedFolder();
    if (folder.isEmpty())
        return QString();
    const QString installed = QDir(folder).filePath(fileName);
    return isUsableFile(installed) ? installed : QString();
}

// Both early failures return before the rule set is touched, so only loadText has anything to
// undo. The message pointer may be null.
bool GRuleFile::load(const QString& path, GRuleSet* rules, QString* message)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !file.open(QIODevice::ReadOnly)) {
        if (message)
            *message =
                QCoreApplication::translate("GRuleFile", "The rule file \"%1\" cannot be read.").arg(path);
        return false;
    }
    // The size is checked before reading, so an oversized file is not pulled into memory. Exactly
    // 4194304 bytes still passes.
    if (file.size() > kMaxRuleFileBytes) {
        if (message)
            *message =
                QCoreApplication::translate("GRuleFile", "The rule file \"%1\" is too large.").arg(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    return loadText(bytes.toStdString(), path, rules, message);
}

bool GRuleFile::loadText(const std::string& text, const QString& name, GRuleSet* rules, QString* message)
{
    // The parser appends straight into the set, so the list lengths taken now mark where this
    // file's entries begin.
    const std::size_t evals = rules->evalRules.size();
    const std::size_t shuffles = rules->shuffleRules.size();
    const std::size_t drops = rules->dropRules.size();
    const std::size_t commands = rules->startupCommands.size();
    const std::size_t declarations = rules->declarations.size();

    PRuleParser parser(text);
    if (parser.doParse(rules))
        return true;

    // Shrinking the rule lists destroys the added rules, and their destructors release their
    // trees. Entries from earlier loads stay.
    rules->evalRules.resize(evals);
    rules->shuffleRules.resize(shuffles);
    rules->dropRules.resize(drops);
    rules->startupCommands.resize(commands);
    // Declarations are raw pointers, so the added ones are freed by hand before the list is cut.
    // With 3 declarations before and 5 after a failed parse, indexes 3 and 4 are freed and the
    // length returns to 3.
    for (std::size_t i = declarations; i < rules->declarations.size(); ++i)
        rules->declarations[i]->free();
    rules->declarations.resize(declarations);
    // The sweep comes last, once the rules and declarations have let go of their trees.
    ScriptNode::cleanUp();
    // Both values go into one arg call, so a "%2" inside the file name is not taken for the second
    // placeholder.
    if (message)
        *message = QCoreApplication::translate("GRuleFile", "The rule file \"%1\" has an error at %2.")
                       .arg(name, QString::fromStdString(parser.errorMessage()));
    return false;
}
