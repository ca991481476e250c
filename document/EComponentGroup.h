// A structure that holds one component list between a left and a right
// delimiter that grow to the height of the content: parentheses ("ParG"),
// square brackets ("Brac") and absolute-value bars ("AbsV"). It stores
// exactly its content's body; the tag alone tells the kinds apart.
#pragma once

#include "document/EGraphics.h"
#include "document/EStructComp.h"

class TLegacyInStream;
class ECompList;

class EComponentGroup : public EStructComp {
public:
    // A new empty content list.
    EComponentGroup();
    // Takes the list as content.
    explicit EComponentGroup(ECompList* content);
    // A new content list holding the component.
    explicit EComponentGroup(ETextComp* component);
    ~EComponentGroup() override;

    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override;
    void writeHTML(EHTMLWriter* out) const override;
    bool wantsToGrab() const override { return true; }
    bool canReduce() const override { return true; }
    ECompList* getComponentList(int i) const override { return i == 0 ? content_ : nullptr; }
    int getComponentListCount() const override { return 1; }
    ECompList* before(ECompList* list) override { return list ? nullptr : content_; }
    ECompList* after(ECompList* list) override { return list ? nullptr : content_; }
    ECompList* above(ECompList* list) override { return list ? nullptr : content_; }
    ECompList* below(ECompList* list) override { return list ? nullptr : content_; }
    // The content's tree; it arrives with the document-math parser.
    // The content parsed by the math parser (nested, not top level), wrapped
    // in a group node, or an absolute-value node for the bars; a content that
    // does not parse gives its error symbol, wrapped the same way.
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    void setBasepoint(const QPoint& p) override;

    virtual QChar getLeftBraceCharacter() const = 0;
    virtual QChar getRightBraceCharacter() const = 0;
    // The LaTeX delimiters, each ending in one space.
    virtual const char* texLeftBrace() const = 0;
    virtual const char* texRightBrace() const = 0;

    ECompList* getContent() const { return content_; }
    const EBigCharData& getLeftDelimiter() const { return left_; }
    const EBigCharData& getRightDelimiter() const { return right_; }

protected:
    ECompList* content_;
    EBigCharData left_;
    EBigCharData right_;

private:
    // Whether the last layout still holds: nothing in the group changed and
    // it is laid out at the same size and resolution.
    bool layoutStillValid(EGraphics* g) const;
    int laidOutPointSize_ = 0;
    int laidOutDpi_ = 0;
    int laidOutMaxWidth_ = 0;
};

class ParenthesisGroup : public EComponentGroup {
public:
    using EComponentGroup::EComponentGroup;
    EElement* clone(TResolver* r) override;
    TTypeDescriptor variety() const override { return gTagParG; }
    QChar getLeftBraceCharacter() const override { return QChar('('); }
    QChar getRightBraceCharacter() const override { return QChar(')'); }
    const char* texLeftBrace() const override { return "\\left( "; }
    const char* texRightBrace() const override { return "\\right) "; }
};

class BraceGroup : public EComponentGroup {
public:
    using EComponentGroup::EComponentGroup;
    EElement* clone(TResolver* r) override;
    TTypeDescriptor variety() const override { return gTagBrac; }
    QChar getLeftBraceCharacter() const override { return QChar('['); }
    QChar getRightBraceCharacter() const override { return QChar(']'); }
    const char* texLeftBrace() const override { return "\\left[ "; }
    const char* texRightBrace() const override { return "\\right] "; }
};

// Drawn with two straight bars. Made around a lone matrix (a determinant) it
// hides the matrix's own braces; read from a file it leaves them.
class AbsoluteValueGroup : public EComponentGroup {
public:
    AbsoluteValueGroup() = default;
    explicit AbsoluteValueGroup(ECompList* content);
    explicit AbsoluteValueGroup(ETextComp* component);
    EElement* clone(TResolver* r) override;
    TTypeDescriptor variety() const override { return gTagAbsV; }
    QChar getLeftBraceCharacter() const override { return QChar('|'); }
    QChar getRightBraceCharacter() const override { return QChar('|'); }
    const char* texLeftBrace() const override { return "\\left| "; }
    const char* texRightBrace() const override { return "\\right| "; }
    void draw(EGraphics* g) override;

private:
    void hideBracesOfLoneMatrix();
};
