// ASCII only: the names travel to the engines as 8-bit text, where a letter of
// another script would not survive every locale.
#include "math/MIdentifier.h"

namespace MIdentifier {

bool isIdentifier(QString const& name)
{
    if (name.isEmpty())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        ushort c = name.at(i).unicode();
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}

} // namespace MIdentifier
