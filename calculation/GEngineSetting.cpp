// Storing an accepted engine option only when the user set it.
#include "calculation/GEngineSetting.h"

#include <QSettings>

void GEngineSetting::store(QSettings& settings, const QString& key, const QVariant& chosen,
                           const QVariant& shown)
{
    if (settings.contains(key) || chosen != shown)
        settings.setValue(key, chosen);
}
