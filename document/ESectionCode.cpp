// The section code is a plain value type; everything lives in the header. This
// file keeps the one-pair-per-class layout of the document folder.
#include "document/ESectionCode.h"
