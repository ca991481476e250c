// How the engines' options dialogs store what the user accepted. A setting
// the user leaves as it was shown stays unset, so that its default keeps
// following the program: a rule file or program found where it lies today
// is looked for again at the next start, not pinned to today's folder.
#pragma once

#include <QString>
#include <QVariant>

class QSettings;

namespace GEngineSetting {

// Stores the chosen value under the key when the key holds a value already
// or the choice differs from the value the dialog showed.
void store(QSettings& settings, const QString& key, const QVariant& chosen, const QVariant& shown);

} // namespace GEngineSetting
