// Start-up of the math constructs: gives the element factory the maker of
// every construct's tag, so that documents and clipboard payloads read them,
// and gives the editor selections the maker of the constructs that the math
// element commands insert.
#pragma once

namespace MConstructs {
void registerMakers();
}
