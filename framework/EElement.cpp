// Defaults shared by every stored element: deletion through free, and empty
// legacy, LaTeX and text forms for elements that have none.
#include "framework/EElement.h"

#include "framework/TInStream.h"

#include <atomic>

namespace {

std::atomic<long> gLiveElements{0};

} // namespace

EElement::EElement()
{
    ++gLiveElements;
}

EElement::~EElement()
{
    --gLiveElements;
    TInStream::elementDestroyed(this);
}

long EElement::liveCount()
{
    return gLiveElements.load();
}

void EElement::free()
{
    delete this;
}

void EElement::readFromLegacy(TLegacyInStream*) {}

void EElement::exportToTeX(ETeXWriter*) const {}

void EElement::writeToText(TextStream*) const {}
