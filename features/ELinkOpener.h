// Follows a link decision on the platform: asks before files and unfamiliar
// schemes, opens, and says why when a link cannot be followed. Each step is a
// replaceable function, so tests and headless runs need no browser and no
// message boxes.
#pragma once

#include "features/ELinkTarget.h"

#include <functional>

class QWidget;

class ELinkOpener {
public:
    using Open = std::function<bool(const QUrl&)>;
    using Confirm = std::function<bool(QWidget* parent, const QString& target)>;
    using Tell = std::function<void(QWidget* parent, const QString& message)>;

    // Null restores the platform's own (QDesktopServices, message boxes).
    static void setOpener(Open open);
    static void setConfirmer(Confirm confirm);
    static void setTeller(Tell tell);

    // True when the platform opened the URL.
    static bool follow(const ELinkTarget& target, QWidget* parent);
};
