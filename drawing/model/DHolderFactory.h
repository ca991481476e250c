// Makes an empty holder for a record code, in the order the record reader
// tests the codes; null for codes this program does not read ("RayC" too).
#pragma once

#include "framework/TTypeDescriptor.h"

class DConstraintHolder;

class DHolderFactory {
public:
    static DConstraintHolder* makeHolder(const TTypeDescriptor& code);
};
