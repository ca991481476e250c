// The base of every stored element: its type tag, its body in the binary
// stream and the legacy stream, its text and LaTeX forms, and deep copying
// with publisher links reported to a resolver. The streams, the element
// factory and the resolver handle elements only through this base, so it sits
// with them; the document model derives every element it stores from it.
#pragma once

#include "framework/TTypeDescriptor.h"

class EContainer;
class TResolver;
class TOutStream;
class TInStream;
class TLegacyInStream;
class ETeXWriter;
class TextStream;

class EElement {
public:
    EElement();
    virtual ~EElement();
    EElement(const EElement&) = delete;
    EElement& operator=(const EElement&) = delete;

    // Deletes the element with what it owns; shared elements override it to do nothing.
    virtual void free();
    // A deep copy; publishers and subscribers among the copies report to the resolver.
    virtual EElement* clone(TResolver* resolver) = 0;
    virtual TTypeDescriptor variety() const = 0;
    virtual void setParent(EContainer* parent) { parent_ = parent; }
    virtual EContainer* getParent() const { return parent_; }
    virtual void writeTo(TOutStream* out) = 0;
    virtual void readFrom(TInStream* in) = 0;
    virtual void readFromLegacy(TLegacyInStream* in);
    virtual void doPostRead() {}
    virtual void exportToTeX(ETeXWriter* out) const;
    virtual void writeToText(TextStream* out) const;
    virtual void invalidateLayout() {}

    // Elements alive in the process, shared flyweights included; reading a
    // document and deleting it again must leave this where it was.
    static long liveCount();

protected:
    EContainer* parent_ = nullptr;
};
