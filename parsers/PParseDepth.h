// Bounds how deeply the grammars may nest (parentheses, brackets, slots of
// constructs inside constructs), so that a pathological input ends in a syntax
// error instead of exhausting the stack. The guard is a parser component that
// counts its own nesting around the rule it wraps.
#pragma once

#include <boost/spirit/include/qi.hpp>

#include <string>

namespace kx_parse {

namespace qi = boost::spirit::qi;

// How far one parse has nested, and where it first refused to go deeper.
// Iterator is the grammar's own iterator type.
template <class Iterator>
struct depth_state {
    explicit depth_state(int limit) : limit(limit) {}
    int limit;
    int depth = 0;
    bool exceeded = false;
    Iterator refusedAt{};
};

// Parses the wrapped rule one level deeper; fails without touching the input
// (and marks the state) once the limit is reached.
template <class Rule, class Iterator>
struct depth_guard_parser : qi::primitive_parser<depth_guard_parser<Rule, Iterator>> {
    template <class Context, class It>
    struct attribute {
        typedef typename boost::spirit::traits::attribute_of<Rule, Context, It>::type type;
    };

    depth_guard_parser(const Rule& rule, depth_state<Iterator>& state) : rule(&rule), state(&state) {}

    template <class It, class Context, class Skipper, class Attribute>
    bool parse(It& first, const It& last, Context& context, const Skipper& skipper, Attribute& attr) const
    {
        if (state->depth >= state->limit) {
            if (!state->exceeded) {
                state->exceeded = true;
                It at = first;
                qi::skip_over(at, last, skipper);
                state->refusedAt = at;
            }
            return false;
        }
        ++state->depth;
        bool ok = rule->parse(first, last, context, skipper, attr);
        --state->depth;
        return ok;
    }

    template <class Context>
    boost::spirit::info what(Context&) const
    {
        return boost::spirit::info("depth_guard");
    }

    const Rule* rule;
    depth_state<Iterator>* state;
};

template <class Rule, class Iterator>
depth_guard_parser<Rule, Iterator> depth_guard(const Rule& rule, depth_state<Iterator>& state)
{
    return depth_guard_parser<Rule, Iterator>(rule, state);
}

} // namespace kx_parse
