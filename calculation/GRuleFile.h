// Finds and loads an engine's rule file. Rule files are read only from the
// installed Calculation folder or from a file the user chose in the engine
// options, never from the working directory; a file with a syntax error is
// refused as a whole, with a message naming the file, line and column.
#pragma once

#include <QString>

class GRuleSet;

namespace GRuleFile {

// The file to load: the user's choice under the setting key when it names an
// existing file by an absolute path, otherwise the installed one. Empty when
// neither exists.
QString locate(const QString& fileName, const QString& settingKey);

// The installed Calculation folder: beside the executable, or the shared
// data folder of an installation.
QString installedFolder();

// Reads the file into the rule set. On failure nothing of the file stays in
// the set and the message says why.
bool load(const QString& path, GRuleSet* rules, QString* message);

// The same for rule text already in memory; the name is only for messages.
bool loadText(const std::string& text, const QString& name, GRuleSet* rules, QString* message);

} // namespace GRuleFile
