// The list-object steps that several grammars share: the one-line expression
// grammar, the rule-file pattern and template grammars and the Maxima output
// grammar each read an element list with their own production and then build
// one n-ary object (sum, product, dot product, list, matrix...) from it. The
// step is a parser component: it runs the element production into a fresh
// list and, on success, hands the new object up as its attribute.
#pragma once

#include <boost/spirit/include/qi.hpp>

#include <vector>

class ScriptNode;

namespace kx_parse {

namespace qi = boost::spirit::qi;

typedef std::vector<ScriptNode*> node_list;

// Builds an object of class Object from the elements alone (the grammars whose
// nodes carry no document position).
template <class Object>
struct make_list_object {
    ScriptNode* operator()(const node_list& elements) const { return new Object(elements); }
};

// Runs ElementRule (whose attribute is a node list) and builds the object with
// Maker. A rule without a definition fails like any mismatch, and a failure
// gives back the input and builds nothing.
template <class ElementRule, class Maker>
struct list_object_parser : qi::primitive_parser<list_object_parser<ElementRule, Maker>> {
    template <class Context, class Iterator>
    struct attribute {
        typedef ScriptNode* type;
    };

    list_object_parser(const ElementRule& elementRule, Maker objectMaker)
        : rule(&elementRule), maker(objectMaker)
    {}

    template <class Iterator, class Context, class Skipper, class Attribute>
    bool parse(Iterator& first, const Iterator& last, Context& context, const Skipper& skipper,
               Attribute& attr) const
    {
        node_list elements;
        Iterator save = first;
        if (!rule->parse(first, last, context, skipper, elements)) {
            first = save;
            return false;
        }
        boost::spirit::traits::assign_to(maker(elements), attr);
        return true;
    }

    template <class Context>
    boost::spirit::info what(Context&) const
    {
        return boost::spirit::info("list_object");
    }

    const ElementRule* rule;
    Maker maker;
};

// The step as a terminal of the expression language, so that it can take a
// semantic action like any other parser.
template <class Maker, class ElementRule>
typename boost::proto::terminal<list_object_parser<ElementRule, Maker>>::type
list_object_with(const ElementRule& rule, Maker maker)
{
    typename boost::proto::terminal<list_object_parser<ElementRule, Maker>>::type term = {
        list_object_parser<ElementRule, Maker>(rule, maker)};
    return term;
}

template <class Object, class ElementRule>
auto list_object(const ElementRule& rule)
{
    return list_object_with(rule, make_list_object<Object>());
}

} // namespace kx_parse
