// Writing a tag is four single bytes, no length and no terminator.
#include "framework/TTypeDescriptor.h"
