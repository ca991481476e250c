// The rule for the variable names that a two-dimensional table shows in its
// headers and hands to the engines: ASCII letters, digits and underscores,
// starting with a letter or an underscore. The dialog checks it while the user
// types and the reader refuses stored names that break it.
#pragma once

#include <QString>

namespace MIdentifier {
bool isIdentifier(QString const& name);
}
