// The base of the constructs that decorate one slot of their own (exponent,
// subscript, overbar, accent): the slot's ownership, storage and navigation.
#pragma once

#include "document/EStructComp.h"

class TLegacyInStream;
class MOneSlotConstruct : public EStructComp {
public:
    ~MOneSlotConstruct() override;

    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    ECompList* getComponentList(int i) const override { return i == 0 ? slot_ : nullptr; }
    int getComponentListCount() const override { return 1; }
    ECompList* before(ECompList* list) override { return list ? nullptr : slot_; }
    ECompList* after(ECompList* list) override { return list ? nullptr : slot_; }
    ECompList* above(ECompList* list) override { return list ? nullptr : slot_; }
    ECompList* below(ECompList* list) override { return list ? nullptr : slot_; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    ECompList* getSlot() const { return slot_; }

protected:
    explicit MOneSlotConstruct(ECompList* list);
    ECompList* slot_;
};
