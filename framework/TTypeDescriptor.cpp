// Writing a tag is four single bytes, no length and no terminator.
#include "framework/TTypeDescriptor.h"
#include "framework/TOutStream.h"

void TTypeDescriptor::writeTo(TOutStream* out) const
{
    out->writeBytes(reinterpret_cast<const unsigned char*>(chars_), 4);
}
