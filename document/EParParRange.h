// The three ranges across block boundaries, named by the kinds of their ends:
// paragraph to paragraph, paragraph to a block boundary after it, and a block
// boundary to a paragraph after it. All their behaviour is the shared span's.
#pragma once

#include "document/EBlockSpanRange.h"
#include "document/EParagraph.h"

class EParParRange : public EBlockSpanRange {
public:
    EParParRange(EParagraph* p1, int position1, EParagraph* p2, int position2)
        : EBlockSpanRange(p1->getFlow(), End::inParagraph(p1, position1), End::inParagraph(p2, position2))
    {}
};

class EParFlowRange : public EBlockSpanRange {
public:
    EParFlowRange(EParagraph* p, int position, ETextFlow* blocks, int endIndex)
        : EBlockSpanRange(blocks, End::inParagraph(p, position), End::atFlow(endIndex))
    {}
};

class EFlowParRange : public EBlockSpanRange {
public:
    EFlowParRange(ETextFlow* blocks, int first, EParagraph* p, int position)
        : EBlockSpanRange(blocks, End::atFlow(first), End::inParagraph(p, position))
    {}
};
