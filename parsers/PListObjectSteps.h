// The named list-object steps: each builds one n-ary object of the expression
// model from an element list that the calling grammar reads with its own
// production (terms of a sum, factors of a product, rows of a matrix...).
#pragma once

#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "parsers/PListObjectBuilder.h"

namespace kx_parse {

template <class R>
auto sum_step(const R& r)
{
    return list_object<ScriptSumObject>(r);
}
template <class R>
auto product_step(const R& r)
{
    return list_object<ScriptProductObject>(r);
}
template <class R>
auto dot_step(const R& r)
{
    return list_object<ScriptDotObject>(r);
}
template <class R>
auto or_step(const R& r)
{
    return list_object<ScriptOrObject>(r);
}
template <class R>
auto eqnset_step(const R& r)
{
    return list_object<ScriptEqnSetObject>(r);
}
template <class R>
auto list_step(const R& r)
{
    return list_object<ScriptListObject>(r);
}
template <class R>
auto matrix_step(const R& r)
{
    return list_object<ScriptMatrixObject>(r);
}
template <class R>
auto table_step(const R& r)
{
    return list_object<ScriptTableObject>(r);
}
template <class R>
auto piecewise_step(const R& r)
{
    return list_object<ScriptPiecewiseObject>(r);
}

} // namespace kx_parse
