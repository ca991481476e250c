// Value labels of holders: made over a display of the holder's variable, they
// drive the equation through that variable; displays follow their variable,
// and after storing and reading they follow the variable read back. Also the
// math objects that stand for drawing variables and points, and the drawing's
// named variables.
#include "document/ECompList.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DVarList.h"
#include "framework/TEditorFactory.h"
#include "mathmodel/MathEvaluator.h"
#include "mathmodel/ScriptDrawingVariableObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPointObject.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/drawing/StoredDrawingSupport.h"

#include <memory>

using namespace drawingtest;

namespace {

// Checks that a value on show and the variable behind it stay in step, both live and after a store
// and load. The first two tests hold the length of a 3-4-5 segment and go from the holder to its
// label and the label's one display, then change the variable and read what follows. The rest
// check script objects for variables and points, named variables, and a display stored by itself.
// A loaded element is owned by its unique_ptr, and the pointers cast from it are only views.
class LabelTest : public DrawingFixture {};

TEST_F(LabelTest, AGeneratedLabelShowsAndDrivesItsLength)
{
    DSegment* s = segment(0, 0, 3, 4);
    auto* d = hold(new DDistanceCH(s));
    auto* label = dynamic_cast<DConstraintLabel*>(d->generateLabel(drawing.get()));
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getList()->getCount(), 1);
    auto* display = dynamic_cast<DVarDisplay*>(label->getList()->getElement(0));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getText(), "5");
    // The evaluator is fetched once, before the change below, so its 6.5 shows that it reads the
    // variable at each call and keeps no copy of 5.
    MathEvaluator* e = d->getConstraintPtr(0).getLabelEvaluator();
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->evaluate(), 5.0);
    d->getVariable(0)->setValue(6.5);
    EXPECT_EQ(display->getText(), "6.5");
    EXPECT_DOUBLE_EQ(e->evaluate(), 6.5);
}

TEST_F(LabelTest, ADisplayFollowsTheVariableReadBack)
{
    DSegment* s = segment(0, 0, 3, 4);
    auto* d = hold(new DDistanceCH(s));
    d->generateLabel(drawing.get());
    std::unique_ptr<EElement> back = load(store(drawing.get()));
    auto* other = dynamic_cast<DDrawingEnvironment*>(back.get());
    ASSERT_NE(other, nullptr);
    auto* copy = dynamic_cast<DDistanceCH*>((*other->getConstraints())[0]);
    ASSERT_NE(copy, nullptr);
    auto* label = dynamic_cast<DConstraintLabel*>(copy->getLabel());
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getList()->getCount(), 1);
    auto* display = dynamic_cast<DVarDisplay*>(label->getList()->getElement(0));
    ASSERT_NE(display, nullptr) << label->getList()->getElement(0)->variety().toString().toStdString();
    // The same pointer, not just an equal value, is wanted: a display bound to another variable
    // would still show 5 here and miss the change to 2.
    EXPECT_EQ(display->getVariable(), copy->getVariable(0));
    copy->getVariable(0)->setValue(2.0);
    EXPECT_EQ(display->getText(), "2");
    ASSERT_NE(copy->getConstraintPtr(0).getLabelEvaluator(), nullptr);
}

TEST_F(LabelTest, ADrawingVariableObjectEvaluatesLive)
{
    ScriptEnable scope;
    DVariable v(2.0), other(7.0);
    auto* node = new ScriptDrawingVariableObject(&v);
    EXPECT_EQ(node->getClass(), "dVar");
    std::unique_ptr<MathEvaluator> e(node->makeEvaluator(nullptr));
    EXPECT_DOUBLE_EQ(e->evaluate(), 2.0);
    v.setValue(3.0);
    EXPECT_DOUBLE_EQ(e->evaluate(), 3.0);
    // Differentiating by the variable the node stands for gives 1, and by another variable gives
    // 0, whatever their values.
    std::unique_ptr<MathEvaluator> own(e->partialDerivative(&v)), foreign(e->partialDerivative(&other));
    EXPECT_DOUBLE_EQ(own->evaluate(), 1.0);
    EXPECT_DOUBLE_EQ(foreign->evaluate(), 0.0);
}

TEST_F(LabelTest, APointObjectCopiesItsArguments)
{
    ScriptEnable scope;
    auto* point = new ScriptPointObject(new ScriptNumberObject(1.0), new ScriptNumberObject(2.0));
    EXPECT_EQ(point->getClass(), "point");
    auto* copy = dynamic_cast<ScriptPointObject*>(point->clone());
    ASSERT_NE(copy, nullptr);
    // The argument list and the first argument both differ in address, so the copy is deep.
    EXPECT_NE(copy->getArgs(), point->getArgs());
    EXPECT_NE(copy->firstArg(), point->firstArg());
    DPoint p(copy->getArgs());
    EXPECT_EQ(p, DPoint(1, 2));
}

TEST_F(LabelTest, NamedVariablesAreMadeOnceAndStoredWhileMarked)
{
    DVarList& list = drawing->getVariableList();
    DVariable* a = drawing->getNamedVariable("a");
    EXPECT_DOUBLE_EQ(a->getValue(), 1.0);
    EXPECT_EQ(drawing->getNamedVariable("a"), a);
    // Names are case-sensitive: "A" makes a second variable beside "a".
    DVariable* capital = drawing->getNamedVariable("A");
    EXPECT_NE(capital, a);
    // With all marks cleared, looking up the existing "A" marks it again. "a" stays unmarked, so
    // it is missing from the marked set and from the stored drawing, which reads back with one
    // variable.
    list.unmarkAll();
    drawing->getNamedVariable("A");
    std::unique_ptr<DSet<DVariable*>> marked(list.getMarkedVariables());
    ASSERT_EQ(marked->getCount(), 1);
    EXPECT_EQ((*marked)[0], capital);
    std::unique_ptr<EElement> back = load(store(drawing.get()));
    auto* other = dynamic_cast<DDrawingEnvironment*>(back.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getVariableList().getCount(), 1);
    EXPECT_EQ(other->getVariableList().getRecord(0)->getName(), "A");
}

} // namespace

namespace {
TEST_F(LabelTest, ADisplayStoresAlone)
{
    EXPECT_TRUE(TEditorFactory::isRegistered(gTagVDsp));
    // Declared before the display that points to it, so it is destroyed after it.
    DVariable v(2.5);
    DVarDisplay display(&v);
    std::unique_ptr<EElement> back = load(store(&display));
    auto* read = dynamic_cast<DVarDisplay*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getText(), "2.5");
}
} // namespace
