// The HTML forms of components that stand alone in a paragraph: a picture
// is its image, a plot a bordered table of its half-size picture over its
// expressions, a drawing its picture. The HTML writer starts with these.
#pragma once

#include "export/EHTMLStream.h"

#include <map>

namespace EHTMLStandalone {
std::map<TTypeDescriptor, EHTMLStream::Standalone> forms();
}
