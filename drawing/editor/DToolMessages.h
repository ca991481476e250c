// Where the drawing tools tell the user why they did nothing: a modal
// message box in plain text, or a sink a test or a headless run installs.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace DToolMessages {
using Sink = std::function<void(const QString&)>;
// Shows the text (never read as rich text) in a modal box, or hands it to
// the sink when one is installed.
void show(const QString& text, QWidget* parent = nullptr);
// Installs a sink (an empty one restores the message box); returns the old.
Sink setSink(Sink sink);
} // namespace DToolMessages
