// Shared pieces of the recording tests: a private node arena for entries made
// outside a section, the equation x + 3 = 5 with its 3 as mover and its 5 as
// target on demand, and a view fixture that inserts recording sections the
// way the user does and records steps into them.
#pragma once

#include "../document/DocModelSupport.h"
#include "../edit/EditSupport.h"

#include "features/EFeatureCommands.h"
#include "features/ERecordingEntry.h"
#include "features/ERecordingSection.h"
#include "framework/TCommandIds.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNodeStoreScope.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace recordingtest {

// Trees built while it lives go to an arena of the test's own, deleted at the end.
class Arena {
public:
    Arena() { docmodel::startModel(); }
    ~Arena() { ScriptNode::deleteAll(); }

private:
    ScriptNodeRegistry nodes_;
    ScriptNodeStoreScope scope_{&nodes_};
};

// x + 3 = 5.
inline ScriptNode* equation(bool moverOnThree, bool targetOnFive)
{
    auto* three = new ScriptNumberObject("3");
    three->setMover(moverOnThree);
    auto* five = new ScriptNumberObject("5");
    five->setTarget(targetOnFive);
    return new ScriptComparisonObject(
        "=", new ScriptSumObject(std::vector<ScriptNode*>{new ScriptSymbolObject("x"), three}), five);
}

// x = 2.
inline ScriptNode* answer()
{
    return new ScriptComparisonObject("=", new ScriptSymbolObject("x"), new ScriptNumberObject("2"));
}

inline QByteArray streamBytes(const std::function<void(TOutStream*)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        write(&out);
        out.flush();
    }
    return buffer.data();
}

// Records steps as the calculation commands do: the input, then the result.
inline void recordSteps(ERecordingSection* section, int n, bool withResults = true)
{
    for (int i = 0; i < n; ++i) {
        ScriptNode* input = equation(true, false);
        section->recordComputation(kRecordEvaluate, QStringLiteral("step%1").arg(i + 1), input, nullptr);
        if (withResults) {
            ScriptNode* result = answer();
            section->recordResult(result);
        }
    }
    ScriptNode::cleanUp();
}

class RecordingView : public edittest::EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        ScriptNode::init();
        EFeatureCommands::registerTable();
        setParagraphs({{EParFormat::kText, "before"}, {EParFormat::kText, "after"}});
    }

    // A new section after the caret's paragraph, made by Insert Recording.
    ERecordingSection* insertSection(int afterParagraph = 0)
    {
        caret(afterParagraph, 0);
        command(CommandId::InsertRecording);
        auto* section = dynamic_cast<ERecordingSection*>(flow()->getElement(afterParagraph + 1));
        layout();
        return section;
    }

    EParagraph* sectionParagraph(ERecordingSection* section, int i = 0) const
    {
        return static_cast<EParagraph*>(section->getOwnFlow()->getElement(i));
    }
};

} // namespace recordingtest
