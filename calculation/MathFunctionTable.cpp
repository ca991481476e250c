// The ten function names and the table's life from first use to shut-down.
#include "calculation/MathFunctionTable.h"

MathFunctionTable* MathFunctionTable::instance_ = nullptr;

MathFunctionTable::MathFunctionTable()
    : names_{"sin", "cos", "tan", "csc", "sec", "cot", "arcsin", "arccos", "arctan", "ln"}
{}

MathFunctionTable* MathFunctionTable::getInstance()
{
    if (!instance_)
        instance_ = new MathFunctionTable();
    return instance_;
}

void MathFunctionTable::shutDown()
{
    delete instance_;
    instance_ = nullptr;
}
