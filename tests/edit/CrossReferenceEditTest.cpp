// Making cross-references as the user does: a press on a paragraph's label
// selects it, Copy puts a reference to it on the clipboard, and Paste puts
// that reference into text, where it follows the label through renumbering,
// joins and their undo, and shows "(??)" once the label is gone.
#include "EditSupport.h"

#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/EReferenceSelection.h"
#include "framework/TCommandIds.h"

#include <QMouseEvent>

using namespace edittest;

namespace {

class LabelEdit : public EditView {
protected:
    void mouse(QEvent::Type type, const QPoint& point)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    void click(const QPoint& press, const QPoint& release)
    {
        mouse(QEvent::MouseButtonPress, press);
        mouse(QEvent::MouseButtonRelease, release);
    }
    QPoint labelCentre(int paragraph) const
    {
        return par(paragraph)->getReference()->getCoreLocation().center();
    }
    EReferenceSelection* labelSelection() const
    {
        return dynamic_cast<EReferenceSelection*>(view->getSelection().get());
    }
    EReference* referenceAt(int paragraph, int i) const
    {
        return i < par(paragraph)->getCount() ? dynamic_cast<EReference*>(par(paragraph)->getComponent(i))
                                              : nullptr;
    }
    // Selects the label of a paragraph by mouse and copies it.
    void copyLabel(int paragraph)
    {
        click(labelCentre(paragraph), labelCentre(paragraph));
        ASSERT_NE(labelSelection(), nullptr);
        ASSERT_TRUE(enabled(CommandId::Copy));
        command(CommandId::Copy);
    }
};

} // namespace

TEST_F(LabelEdit, APressOnALabelSelectsItAndLettingGoElsewhereLeavesACaret)
{
    setParagraphs({{K::kEquation, "x=1"}, {K::kText, "see"}});
    ERefSource* label = par(0)->getReference();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getText(), "(1)");

    click(labelCentre(0), labelCentre(0));
    ASSERT_NE(labelSelection(), nullptr);
    EXPECT_EQ(labelSelection()->getSource(), label);
    EXPECT_EQ(view->getSelection()->rectForm(), label->getCoreLocation());
    // The label can only be copied.
    EXPECT_TRUE(enabled(CommandId::Copy));
    for (int id : {int(CommandId::Cut), int(CommandId::Paste), int(CommandId::Fraction)})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(selection()->reactToKey(Qt::Key_Tab, "\t", false, false), nullptr);
    EXPECT_EQ(selection()->reactToKey(Qt::Key_A, "a", false, false), nullptr);

    // Released off the label: the caret at the start of the labelled paragraph.
    click(labelCentre(0), labelCentre(0) + QPoint(0, 200));
    ASSERT_EQ(labelSelection(), nullptr);
    ASSERT_NE(selection(), nullptr);
    EXPECT_FALSE(selection()->isExtended());
    EXPECT_EQ(selection()->getContainer(), par(0));
    EXPECT_TRUE(selection()->matches(par(0)->positionToInsertion(0)));
}

TEST_F(LabelEdit, ArrowKeysLeaveTheLabelForTheParagraphEndBesideIt)
{
    // An equation shows its label on the right, a section on the left.
    setParagraphs({{K::kEquation, "x=1"}, {K::kSection, "Intro"}});
    const struct {
        int paragraph;
        int position;
    } cases[] = {{0, 3}, {1, 0}};
    for (const auto& c : cases) {
        for (int keyCode : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            SCOPED_TRACE(keyCode);
            click(labelCentre(c.paragraph), labelCentre(c.paragraph));
            ASSERT_NE(labelSelection(), nullptr);
            key(keyCode);
            ASSERT_NE(selection(), nullptr);
            EXPECT_TRUE(selection()->matches(par(c.paragraph)->positionToInsertion(c.position)));
        }
    }
}

TEST_F(LabelEdit, APastedReferenceFollowsItsLabelUntilTheLabelDies)
{
    setParagraphs({{K::kEquation, "a=1"}, {K::kEquation, "b=2"}, {K::kText, "see "}});
    copyLabel(1);
    caret(2, 4);
    command(CommandId::Paste);
    EReference* ref = referenceAt(2, 4);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->getLabel(), par(1)->getReference());
    EXPECT_EQ(ref->getText(), "(2)");
    // A second paste makes a second reference to the same label.
    command(CommandId::Paste);
    ASSERT_NE(referenceAt(2, 5), nullptr);
    EXPECT_EQ(referenceAt(2, 5)->getText(), "(2)");
    undoOnce();
    EXPECT_EQ(par(2)->getCount(), 5);

    // The first equation stops being numbered: the referenced one is (1) now.
    caret(0, 0);
    command(CommandId::FormatParagraph);
    EXPECT_EQ(par(1)->getReference()->getText(), "(1)");
    EXPECT_EQ(ref->getText(), "(1)");
    command(CommandId::FormatNumberedEquation);
    EXPECT_EQ(ref->getText(), "(2)");

    // The labelled paragraph goes away for good.
    view->setSelection(par(2)->positionToInsertion(0), true);
    undo()->clear();
    flow()->removeElement(1)->free();
    layout();
    EXPECT_EQ(ref->getLabel(), nullptr);
    EXPECT_EQ(ref->getText(), "(?"
                              "?)");
}

// Backspace at the start of a paragraph of another kind joins the two and
// the joined paragraph takes the second kind; the first one's label must not
// be lost with it, or Undo would bring back a label nobody refers to.
TEST_F(LabelEdit, JoiningParagraphsOfDifferentKindsAndUndoKeepTheLabel)
{
    const struct {
        K::ParKind first, second;
    } cases[] = {{K::kEquation, K::kText}, {K::kEquation, K::kSection}, {K::kSection, K::kEquation}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.first) * 100 + int(c.second));
        setParagraphs({{c.first, "ab"}, {c.second, "cd"}, {K::kText, "see "}});
        ERefSource* label = par(0)->getReference();
        ASSERT_NE(label, nullptr);
        const QString shown = label->getText();
        copyLabel(0);
        caret(2, 4);
        command(CommandId::Paste);
        EReference* ref = referenceAt(2, 4);
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->getText(), shown);

        caret(1, 0);
        key(Qt::Key_Backspace);
        ASSERT_EQ(blocks(), 2);
        EXPECT_EQ(text(0), "abcd");
        EXPECT_EQ(par(0)->getParKind(), c.second);
        EXPECT_EQ(ref->getLabel(), label); // waiting in the command, not dead

        undoOnce();
        ASSERT_EQ(blocks(), 3);
        EXPECT_EQ(par(0)->getParKind(), c.first);
        EXPECT_EQ(par(0)->getReference(), label);
        EXPECT_EQ(ref->getLabel(), label);
        EXPECT_EQ(ref->getText(), shown);
        redoOnce();
        undoOnce();
        EXPECT_EQ(par(0)->getReference(), label);
        EXPECT_EQ(ref->getText(), shown);

        // With the join redone and the history dropped, the label is gone.
        redoOnce();
        undo()->clear();
        EXPECT_EQ(ref->getLabel(), nullptr);
        EXPECT_EQ(ref->getText(), "(?"
                                  "?)");
    }
}
