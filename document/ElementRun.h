// Operations on a run of consecutive children of a container, positions first
// up to end: the block ranges of a flow and the column ranges of a section
// style, format and gather paragraphs over their run the same way.
#pragma once

#include "document/EElementSet.h"

#include <vector>

class EParagraph;
class EParFormat;
class EStyleEntry;

namespace ElementRun {

// Style 5 stands for "mixed": an empty run, children of differing styles, or
// children that are themselves mixed. Only a single real style is cached, as
// a mixed answer changes whenever any child is restyled alone.
template <class T>
short style(const EElementSet<T>& set, int first, int end, short& cached, bool& known)
{
    if (known)
        return cached;
    if (first >= end)
        return 5;
    const short s = set.getElement(first)->getStyle();
    for (int i = first + 1; i < end; ++i)
        if (set.getElement(i)->getStyle() != s)
            return 5;
    if (s == 5)
        return 5;
    cached = s;
    known = true;
    return s;
}

template <class T>
void setStyle(const EElementSet<T>& set, int first, int end, EStyleEntry* entry)
{
    for (int i = first; i < end; ++i)
        set.getElement(i)->setStyle(entry);
}

template <class T>
void setFormat(const EElementSet<T>& set, int first, int end, const EParFormat* format)
{
    for (int i = first; i < end; ++i)
        set.getElement(i)->setFormat(format);
}

template <class T>
std::vector<EParagraph*> paragraphs(const EElementSet<T>& set, int first, int end)
{
    std::vector<EParagraph*> out;
    for (int i = first; i < end; ++i)
        for (EParagraph* p : set.getElement(i)->getAllParagraphs())
            out.push_back(p);
    return out;
}

} // namespace ElementRun
