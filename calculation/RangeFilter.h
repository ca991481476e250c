// The rule filter over a settled range in an equation, made on the calculation
// side: while an engine is open the range's paragraph is parsed, and a good
// equation gets the installed MathFilter maker's filter. The gateway hands
// this to the document's ranges whenever an engine is chosen.
#pragma once

#include <QString>

class ETextContainer;
class MathFilter;

namespace RangeFilter {
// The filter for the range from..to of the container, or null (no open engine,
// not an equation, a syntax error, or no maker installed). syntaxError gets
// the status line's text when the equation did not parse, else stays empty.
MathFilter* make(ETextContainer* container, int from, int to, QString& syntaxError);
} // namespace RangeFilter
