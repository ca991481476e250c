// The running numbering state of a text flow: the counters of section headings,
// numbered equations, enumerated items and sub-enumerated items. A flow carries
// one through its layout pass and every block keeps a copy of it.
#pragma once

class ESectionCode {
public:
    ESectionCode() = default;
    ESectionCode(int s, int e, int n, int sub) : section(s), equation(e), enumeration(n), subEnumeration(sub)
    {}

    bool operator==(const ESectionCode& o) const
    {
        return section == o.section && equation == o.equation && enumeration == o.enumeration
               && subEnumeration == o.subEnumeration;
    }
    bool operator!=(const ESectionCode& o) const { return !(*this == o); }

    int section = 0;
    int equation = 0;
    int enumeration = 0;
    int subEnumeration = 0;
};
