// The primitive parser components of the document-math grammar. They read the
// components of a text container through PComponentIterator: characters by
// their full 16-bit code and their class in the named-character dictionary,
// structures by their lexeme code and expression tree. Each skips white space
// first, then matches at the iterator, and hands the grammar a fresh node of
// the expression model (or a position).
#pragma once

#include <boost/spirit/include/qi.hpp>

#include "document/ETextComp.h"
#include "document/ETextContainer.h"
#include "mathmodel/PComponentIterator.h"
#include "parsers/PMathLexemeCode.h"

class ScriptNode;
class ScriptPosition;

namespace funcNames {
extern const char* const sinName;
extern const char* const cosName;
extern const char* const tanName;
extern const char* const secName;
extern const char* const cscName;
extern const char* const cotName;
extern const char* const arcsinName;
extern const char* const arccosName;
extern const char* const arctanName;
extern const char* const expName;
extern const char* const lnName;
extern const char* const sqrtName;
} // namespace funcNames

namespace kx_parse {

namespace qi = boost::spirit::qi;

// The readers behind the primitives. Each starts at a component that is no
// white space; on a match it advances the iterator and returns true, otherwise
// it leaves the iterator where it was.
bool readCharacter(PComponentIterator& it, const PComponentIterator& end, unsigned short code,
                   ScriptPosition*& position);
bool readName(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& node);
bool readFunctionName(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& node);
bool readNumber(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& node);
bool readComparison(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& node);
bool readObject(PComponentIterator& it, const PComponentIterator& end, PMathLexemeCode code,
                ScriptNode*& node);
// Whether a bracketed or primed call starts here: a name, then (after white
// space) '[' or a prime marker. Reads without advancing and makes no node.
bool callAhead(const PComponentIterator& it, const PComponentIterator& end);
// Whether a bracketed argument starts here: the character '(' or a
// parenthesis or square-bracket group. Reads without advancing.
bool bracketAhead(const PComponentIterator& it, const PComponentIterator& end);

inline bool isMathSpace(char value)
{
    return value == ' ' || (value >= '\t' && value <= '\r');
}

// The component under the iterator and its 8-bit value, as the iterator gives
// them, inlined for the grammar: every primitive tried reads them again.
inline ETextComp* componentAt(const PComponentIterator& it)
{
    return it.getContainer() ? it.getContainer()->getComponent(it.getIndex()) : nullptr;
}

inline char valueAt(const PComponentIterator& it)
{
    ETextComp* comp = componentAt(it);
    if (!comp)
        return '@';
    if (!comp->isCharacter())
        return 0;
    unsigned short code = comp->getCharacter().unicode();
    return code <= 255 ? static_cast<char>(code) : 0;
}

template <class Iterator>
inline char valueAt(const Iterator& it)
{
    return *it;
}

// The white-space skipper: one component whose 8-bit value is a space, a tab
// or a line or page break.
struct pmath_space_parser : qi::primitive_parser<pmath_space_parser> {
    template <class Context, class Iterator>
    struct attribute {
        typedef boost::spirit::unused_type type;
    };
    template <class Iterator, class Context, class Skipper, class Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper&, Attribute&) const
    {
        if (first == last || !isMathSpace(valueAt(first)))
            return false;
        ++first;
        return true;
    }
    template <class Context>
    boost::spirit::info what(Context&) const
    {
        return boost::spirit::info("pmath_space");
    }
};

// Shared frame of the primitives: skip, refuse at the end, read, hand over.
template <class Derived, class Result>
struct pmath_primitive : qi::primitive_parser<Derived> {
    template <class Context, class Iterator>
    struct attribute {
        typedef Result type;
    };
    template <class Iterator, class Context, class Skipper, class Attribute>
    bool parse(Iterator& first, const Iterator& last, Context&, const Skipper& skipper, Attribute& attr) const
    {
        Iterator save = first;
        qi::skip_over(first, last, skipper);
        Result result = Result();
        if (first == last || !static_cast<const Derived*>(this)->read(first, last, result)) {
            first = save;
            return false;
        }
        boost::spirit::traits::assign_to(result, attr);
        return true;
    }
    template <class Context>
    boost::spirit::info what(Context&) const
    {
        return boost::spirit::info("pmath_primitive");
    }
};

template <class Char>
struct pmath_char_parser : pmath_primitive<pmath_char_parser<Char>, ScriptPosition*> {
    explicit pmath_char_parser(Char character) : code(static_cast<unsigned short>(character)) {}
    bool read(PComponentIterator& it, const PComponentIterator& end, ScriptPosition*& p) const
    {
        return readCharacter(it, end, code, p);
    }
    unsigned short code;
};

struct pmath_name_parser : pmath_primitive<pmath_name_parser, ScriptNode*> {
    bool read(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& n) const
    {
        return readName(it, end, n);
    }
};

struct pmath_function_name_parser : pmath_primitive<pmath_function_name_parser, ScriptNode*> {
    bool read(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& n) const
    {
        return readFunctionName(it, end, n);
    }
};

struct pmath_number_parser : pmath_primitive<pmath_number_parser, ScriptNode*> {
    bool read(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& n) const
    {
        return readNumber(it, end, n);
    }
};

struct pmath_comparison_parser : pmath_primitive<pmath_comparison_parser, ScriptNode*> {
    bool read(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& n) const
    {
        return readComparison(it, end, n);
    }
};

// Zero-width test before the call alternatives that begin with a name, so that
// a plain name costs no discarded nodes there.
struct pmath_call_ahead_parser : pmath_primitive<pmath_call_ahead_parser, boost::spirit::unused_type> {
    bool read(PComponentIterator& it, const PComponentIterator& end, boost::spirit::unused_type&) const
    {
        return callAhead(it, end);
    }
};

// Zero-width test after a function name: the argument stands in brackets, so
// what follows the closing bracket belongs to the application.
struct pmath_bracket_ahead_parser : pmath_primitive<pmath_bracket_ahead_parser, boost::spirit::unused_type> {
    bool read(PComponentIterator& it, const PComponentIterator& end, boost::spirit::unused_type&) const
    {
        return bracketAhead(it, end);
    }
};

struct pmath_object_parser : pmath_primitive<pmath_object_parser, ScriptNode*> {
    explicit pmath_object_parser(PMathLexemeCode lexeme) : code(lexeme) {}
    bool read(PComponentIterator& it, const PComponentIterator& end, ScriptNode*& n) const
    {
        return readObject(it, end, code, n);
    }
    PMathLexemeCode code;
};

} // namespace kx_parse
