// Bounds how deeply the grammars may nest (parentheses, brackets, slots of
// constructs inside constructs), so that a pathological input ends in a syntax
// error instead of exhausting the stack. The guard is a parser component that
// counts its own nesting around the rule it wraps. It also remembers what the
// wrapped rule read at each position: ordered alternatives that share a
// bracketed prefix ("sqrt[" and a call of sqrt) would otherwise read the
// bracket's inside once per alternative and level, which grows exponentially
// with the nesting of a text that fails.
#pragma once

#include <boost/spirit/include/qi.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include <pthread.h>

class ScriptNode;

namespace kx_parse {

namespace qi = boost::spirit::qi;

// How far parsing has nested, and where this parse first refused to go
// deeper. The counter may be shared by parses nested inside each other (a
// construct's slots are parsed while the enclosing parse runs), so it is held
// by pointer. Iterator is the grammar's own iterator type.
// Besides the count, the guard watches the stack itself, as a backstop: a
// guard refuses once the stack has grown stackBudget() bytes below stackBase,
// the address of a local of the outermost parse. The depth limit is what
// decides: the outermost parse runs on a stack of its own (runOnOwnStack)
// with room for the limit to spare.
template <class Iterator>
struct depth_state {
    depth_state(int maxDepth, int* counter, const char* base)
        : limit(maxDepth), depth(counter), stackBase(base)
    {}
    int limit;
    int* depth;
    const char* stackBase;
    bool exceeded = false;
    Iterator refusedAt{};

    // What a guarded rule (told apart by its address) read at a position:
    // whether it matched, where it stopped and the node it made. The guarded
    // rules are deterministic and their nodes are never changed by the rules
    // that use them, so a node can be handed out again.
    struct memo {
        bool matched;
        Iterator end;
        ScriptNode* node;
    };
    std::map<std::pair<const void*, Iterator>, memo> memos;
};

// Runs body on a stack of the parses' own, kOwnStackBytes large, on the
// calling thread (its thread-local state stays in place), and hands on what
// body throws. A parse run there reaches its depth limit with the stack
// several times over to spare in every build, instrumented ones included, so
// how deep an input may nest is a property of the input, not of the thread
// that parses it or of the build's frame sizes. Inside body, stackBudget()
// measures that stack. Already on it, body simply runs.
constexpr std::size_t kOwnStackBytes = std::size_t(64) << 20;
void runOnOwnStack(const std::function<void()>& body);
// The budget inside runOnOwnStack, zero elsewhere.
std::ptrdiff_t& ownStackBudget();

// The stack a parse may use: three quarters of the calling thread's stack,
// the rest staying for what runs around the parse (on the parses' own stack,
// three quarters of that). Only a backstop: the depth limit decides. Measured
// once per thread.
inline std::ptrdiff_t stackBudget()
{
    if (ownStackBudget() > 0)
        return ownStackBudget();
    thread_local const std::ptrdiff_t budget = [] {
        std::size_t size = 0;
#if defined(__GLIBC__)
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* low = nullptr;
            if (pthread_attr_getstack(&attr, &low, &size) != 0)
                size = 0;
            pthread_attr_destroy(&attr);
        }
#endif
        return size > 0 ? static_cast<std::ptrdiff_t>(size / 4 * 3) : std::ptrdiff_t(3 * 1024 * 1024);
    }();
    return budget;
}

// Bytes of stack used below base (the stack grows downward on every platform
// the program runs on).
inline std::ptrdiff_t stackUsed(const char* base)
{
    char probe = 0;
    return static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(base)
                                       - reinterpret_cast<std::uintptr_t>(&probe));
}

// Parses the wrapped rule one level deeper; fails without touching the input
// (and marks the state) once the limit is reached.
template <class Rule, class Iterator>
struct depth_guard_parser : qi::primitive_parser<depth_guard_parser<Rule, Iterator>> {
    template <class Context, class It>
    struct attribute {
        typedef typename boost::spirit::traits::attribute_of<Rule, Context, It>::type type;
    };

    depth_guard_parser(const Rule& guarded, depth_state<Iterator>& shared) : rule(&guarded), state(&shared) {}

    template <class It, class Context, class Skipper, class Attribute>
    bool parse(It& first, const It& last, Context& context, const Skipper& skipper, Attribute& attr) const
    {
        // Once the limit has been hit the parse is lost; every guard then
        // fails at once so that the retries of the levels above cost nothing.
        if (state->exceeded)
            return false;
        auto key = std::make_pair(static_cast<const void*>(rule), first);
        auto known = state->memos.find(key);
        if (known != state->memos.end()) {
            if (!known->second.matched)
                return false;
            first = known->second.end;
            boost::spirit::traits::assign_to(known->second.node, attr);
            return true;
        }
        if (*state->depth >= state->limit || stackUsed(state->stackBase) > stackBudget()) {
            if (!state->exceeded) {
                state->exceeded = true;
                It at = first;
                qi::skip_over(at, last, skipper);
                state->refusedAt = at;
            }
            return false;
        }
        ++*state->depth;
        ScriptNode* node = nullptr;
        It start = first;
        bool ok = rule->parse(first, last, context, skipper, node);
        --*state->depth;
        if (state->exceeded)
            return false;
        if (!ok)
            first = start;
        state->memos[key] = {ok, first, node};
        if (ok)
            boost::spirit::traits::assign_to(node, attr);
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

// Parser objects take semantic actions only as terminals of the expression
// language; this wraps one.
template <class Parser>
typename boost::proto::terminal<Parser>::type as_term(const Parser& parser)
{
    typename boost::proto::terminal<Parser>::type term = {parser};
    return term;
}

template <class Rule, class Iterator>
typename boost::proto::terminal<depth_guard_parser<Rule, Iterator>>::type
depth_guard(const Rule& rule, depth_state<Iterator>& state)
{
    return as_term(depth_guard_parser<Rule, Iterator>(rule, state));
}

} // namespace kx_parse
