// The fake engine opened the way a back-end opens, with the project's own
// rule file: a fresh arena, the rules, the definitions and the default
// variable. Closing it ends the arena, as a real engine's end does.
#pragma once

#include "FakeEngine.h"

#include "../support/TestPaths.h"

#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "mathmodel/ScriptNameRegistry.h"

namespace faketest {

class FakeMaxima : public FakeGateway {
public:
    bool open(TView* view) override
    {
        ScriptNode::init();
        GRuleSet::getInstance()->clearAll();
        QString message;
        if (!GRuleFile::load(tarvolinTestDataPath("../../resources/Calculation/maxima.kxs"),
                             GRuleSet::getInstance(), &message))
            return false;
        GRuleSet::getInstance()->doDeclarations();
        auto* defVar = new ScriptSymbolObject("x");
        defVar->validate();
        ScriptNameRegistry::getInstance()->put("defVar", defVar);
        return FakeGateway::open(view);
    }
    void close() override
    {
        FakeGateway::close();
        releaseEngine();
    }
};

} // namespace faketest
