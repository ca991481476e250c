// Start-up of the math constructs: gives the element factory the maker of
// every construct's tag, so that documents and clipboard payloads read them.
#pragma once

namespace MConstructs {
void registerMakers();
}
