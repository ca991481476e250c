// Component matching compares type tags only, so two lists of the same
// shape match whatever their characters.
#include "document/ETextComp.h"

#include "document/EHTMLWriter.h"

QByteArray ETextComp::HTMLForm() const
{
    EHTMLWriter out;
    writeHTML(&out);
    return out.text();
}

bool ETextComp::matches(const ETextComp* other) const
{
    return other && variety() == other->variety();
}
