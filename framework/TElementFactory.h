// The interface a stream asks to turn a type tag into a new, empty element
// that then reads its own body.
#pragma once

class EElement;
class TTypeDescriptor;

class TElementFactory {
public:
    virtual ~TElementFactory() = default;
    // A new element owned by the caller, or null for a tag this factory does not know.
    virtual EElement* makeElement(const TTypeDescriptor& tag) = 0;
};
