// Numbering of labelled paragraphs through a document, label texts, the
// references that follow labels, and what becomes of them when labels die.
#include "DocModelSupport.h"

#include "document/EDocSection.h"
#include "document/EFormatDictionary.h"
#include "document/ERefSource.h"
#include "document/EReference.h"

#include <gtest/gtest.h>

using namespace docmodel;
using K = EParFormat::ParKind;

namespace {

// Builds one entry per paragraph in the order getAllParagraphs() gives them. A paragraph without a
// reference adds "-" rather than nothing, so entry i always belongs to paragraph i and an expected
// list also checks which paragraphs have no label.
QStringList labelsOf(EDocument* d)
{
    QStringList out;
    for (EParagraph* p : d->getFlow()->getAllParagraphs())
        out << (p->getReference() ? p->getReference()->getLabelText() : QStringLiteral("-"));
    return out;
}

class Numbering : public ::testing::Test {
protected:
    void SetUp() override { startModel(); }
};

} // namespace

TEST_F(Numbering, KindsCountAndResetAsDocumentsExpect)
{
    // labels[i] is the text expected for the paragraph of kinds[i]. The lists are compared whole,
    // so a paragraph already in the new document would shift them and fail the case.
    struct Case {
        std::vector<K> kinds;
        QStringList labels;
    };
    const Case cases[] = {
        {{K::kSection, K::kText, K::kEnumeration, K::kEnumeration, K::kSubEnumeration, K::kEnumeration,
          K::kEquation, K::kSection, K::kEnumeration},
         {"1", "-", "1.", "2.", "2.1.", "3.", "(1)", "2", "1."}},
        // A displayed equation does not restart an enumeration; text does.
        {{K::kEnumeration, K::kDisplayed, K::kEnumeration, K::kText, K::kEnumeration},
         {"1.", "-", "2.", "-", "1."}},
        // Sub-items right after a heading number under item 0.
        {{K::kHeading, K::kSubEnumeration, K::kSubEnumeration}, {"-", "0.1.", "0.2."}},
        // Equations count on through sections.
        {{K::kEquation, K::kSection, K::kEquation, K::kSection, K::kEquation},
         {"(1)", "1", "(2)", "2", "(3)"}},
    };
    for (const Case& c : cases) {
        auto d = documentOf({});
        for (K k : c.kinds)
            d->getFlow()->appendElement(new EParagraph(k));
        // Labels are read only after a layout, once the whole sequence of kinds is in the flow.
        layOut(d.get());
        EXPECT_EQ(labelsOf(d.get()), c.labels);
    }
}

TEST_F(Numbering, RunsOnThroughTheColumnsOfASection)
{
    auto d = documentOf({{K::kEquation, ""}});
    auto* section = new EDocSection(2);
    d->getFlow()->appendElement(section);
    d->getFlow()->appendElement(new EParagraph(K::kEquation));
    // Each column holds one displayed paragraph; make them numbered.
    section->getElement(0)->getAllParagraphs()[0]->setFormat(
        EFormatDictionary::getInstance()->getFormat(K::kEquation));
    // The new equation goes behind the paragraph the column began with, so index 0 below still
    // means that first paragraph.
    section->getElement(1)->appendElement(new EParagraph(K::kEquation));
    section->getElement(1)->getAllParagraphs()[0]->setFormat(
        EFormatDictionary::getInstance()->getFormat(K::kEquation));
    layOut(d.get());
    // (1) precedes the section, (2) is the first column's paragraph, (3) and (4) are the second
    // column's two, and (5) follows the section: columns count one after the other.
    EXPECT_EQ(labelsOf(d.get()), QStringList({"(1)", "(2)", "(3)", "(4)", "(5)"}));
}

TEST_F(Numbering, FormatTablesAnswerEveryKind)
{
    EFormatDictionary* dict = EFormatDictionary::getInstance();
    // Kinds in the order of their commands: 161 gives kTitle, 171 gives kCode. They are spelled
    // out by name because the numeric order of the kinds is a separate matter, checked through
    // getFormat(i).
    const K byCommand[] = {K::kTitle,       K::kSection,        K::kHeading,  K::kText,
                           K::kEnumeration, K::kSubEnumeration, K::kItemized, K::kSubItemized,
                           K::kDisplayed,   K::kEquation,       K::kCode};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(EParFormat::kindOfCommand(161 + i), byCommand[i]);
        EXPECT_EQ(dict->getFormat(i)->getKind(), i);
    }
    // -1 and 11 lie just outside the kinds 0 to 10, the other two are the ends of the 16-bit
    // range. Such kinds get the text format.
    for (int bad : {-1, 11, 32767, -32768})
        EXPECT_EQ(dict->getFormat(bad)->getKind(), K::kText) << bad;
    for (K k : {K::kTitle, K::kSection, K::kHeading})
        EXPECT_EQ(dict->getFormat(k)->getNextFormat(false)->getKind(), K::kText);
    for (K k : {K::kEnumeration, K::kCode, K::kDisplayed})
        EXPECT_EQ(dict->getFormat(k)->getNextFormat(false)->getKind(), k);
    // Four different numbers show which ones a text takes: the sub-enumeration uses the last two,
    // 4 and 5, the section the first, 2, and the itemized label none, just a bullet.
    ESectionCode code(2, 3, 4, 5);
    EXPECT_EQ(dict->getFormat(K::kSubEnumeration)->makeReferenceText(code, true), "[#4.5]");
    EXPECT_EQ(dict->getFormat(K::kSection)->makeReferenceText(code, false), "(2)");
    EXPECT_EQ(dict->getFormat(K::kItemized)->makeLabelText(code), QString(QChar(0x2022)));
}

TEST_F(Numbering, ReferencesFollowRenumberingAndShowLostLabels)
{
    auto d = documentOf({{K::kEquation, "a"}, {K::kEquation, "b"}, {K::kText, "see "}});
    EParagraph* second = paragraphAt(d.get(), 1);
    EReference* ref = second->getReference()->makeReference();
    paragraphAt(d.get(), 2)->appendComponent(ref);
    layOut(d.get());
    EXPECT_EQ(ref->getText(), "(2)");

    // A new numbered equation in front renumbers the label and its reference.
    d->getFlow()->insertElement(0, new EParagraph(K::kEquation));
    // "a" moves from (1) to (2) and "b" from (2) to (3). The pointer second still means "b",
    // though its index is now 2.
    layOut(d.get());
    EXPECT_EQ(ref->getText(), "(3)");

    // Its own format again keeps the label and the reference with it.
    second->setFormat(second->getFormat());
    EXPECT_EQ(ref->getText(), "(3)");
    EXPECT_NE(ref->getLabel(), nullptr);

    // Another format replaces the label: the reference shows it is lost.
    second->setFormat(EFormatDictionary::getInstance()->getFormat(K::kDisplayed));
    EXPECT_EQ(ref->getText(), "(?\?)");
    EXPECT_EQ(ref->getLabel(), nullptr);
}

TEST_F(Numbering, DeletingTheLabelledParagraphLeavesMarks)
{
    auto d = documentOf({{K::kSection, "Intro"}, {K::kText, ""}});
    EReference* ref = paragraphAt(d.get(), 0)->getReference()->makeReference();
    paragraphAt(d.get(), 1)->appendComponent(ref);
    layOut(d.get());
    EXPECT_EQ(ref->getText(), "1");
    // The removed paragraph takes its label with it, while ref lives on in the text paragraph and
    // may still be asked for its text.
    delete d->getFlow()->removeElement(0);
    EXPECT_EQ(ref->getText(), "(?\?)");
    // A fresh layout renumbers what is left but must not give the lost reference a number again.
    layOut(d.get());
    EXPECT_EQ(ref->getText(), "(?\?)");
}
