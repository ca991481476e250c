// The HTML writer protocol: a document writes itself to it as HTML. The
// writer knows which HTML each paragraph kind becomes, keeps track of open
// lists and an open preformatted block and closes them lazily, turns the
// components of a paragraph into text runs with style tags, and turns what
// has no HTML form into a picture. The page writer and the two passes of the
// web export derive from it and supply the frame, the displayed equation,
// raw HTML sections, pictures and where the text goes.
#pragma once

#include "document/EHTMLBlockWriter.h"
#include "framework/TTypeDescriptor.h"

#include <QPixmap>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class ETextComp;

class EHTMLStream : public EHTMLBlockWriter {
public:
    static const char* const gHTMLText;
    static const char* const gBodyText;
    static const char* const gParText;
    static const char* const gDisplayedText;
    static const char* const gSectionText;
    static const char* const gTitleText;
    static const char* const gEnumeratedListText;
    static const char* const gItemizedListText;
    static const char* const gItemText;
    static const char* const gHeadingText;
    static const char* const gBoldText;
    static const char* const gItalicText;
    static const char* const gImageText;
    static const char* const gPreformattedText;
    static const char* const gCodeText;

    // How a paragraph that holds one component of a kind (a picture, a plot, a
    // drawing) writes that component: the element families register it.
    // Pictures, plots and drawings are known from the start. A block form
    // (a table) is not put inside a paragraph element.
    using StandaloneWriter = std::function<void(EHTMLStream*, ETextComp*)>;
    struct Standalone {
        StandaloneWriter write;
        bool block;
    };
    static void registerStandalone(const TTypeDescriptor& tag, StandaloneWriter writer, bool block = false);

    EHTMLStream() = default;
    ~EHTMLStream() override;

    void writeParagraph(const EParagraph* p) override;
    void writeSection(const EParagraph* p) override;
    void writeNumberedEquation(const EParagraph* p, const QString& label) override;
    void writeTitle(const EParagraph* p) override;
    void writeEnumeration(const EParagraph* p) override;
    void writeItemized(const EParagraph* p) override;
    void writeSubEnumeration(const EParagraph* p) override;
    void writeSubItemized(const EParagraph* p) override;
    void writeSubsection(const EParagraph* p) override;
    void writePreformatted(const EParagraph* p) override;

    void writeEmptyTag(const char* name);
    void writeParagraphComponents(const EParagraph* p, short baseStyle);
    void finishList();
    void finishSublist();
    void finishPreformatted();
    void finishSpecialModes();
    void endLists() override { finishSpecialModes(); }
    short determineStyle(const ETextComp* c) const;
    static constexpr short kMathStyle = 3;
    // The style a character of this style id is written in: mathematics
    // shows only its letters in italics.
    static short characterStyle(short style, QChar c)
    {
        if (style != kMathStyle)
            return style;
        const ushort u = c.unicode();
        const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u > 127 && c.isLetter());
        return letter ? kMathStyle : 0;
    }
    // Bytes as they are (the writer's text is UTF-8).
    virtual void writeString(const char* bytes);
    void writeEndline() override;

    // The picture of components first..last of the paragraph as drawn on screen.
    static QPixmap pictureOfRange(const EParagraph* p, int first, int last);

protected:
    // The shared displayed equation of the page and the article.
    void writeSharedDisplayed(const EParagraph* p);
    // Hands the text written so far on; called at each line end. The base
    // keeps everything in memory.
    virtual void lineDone() {}
    // Writes the single component by its registered writer; false when its
    // kind has none.
    bool writeStandalone(ETextComp* c);
    // The paragraph holds one component whose form is a block.
    static bool holdsBlock(const EParagraph* p);
    // The paragraph's components between the tags open and close, or
    // between the block tags when their forms turned out to hold a table.
    void writeBlockOrParagraph(const EParagraph* p, short baseStyle, const QByteArray& open,
                               const QByteArray& close, const QByteArray& blockOpen,
                               const QByteArray& blockClose);

private:
    void closeItem();
    void closeSubItem();
    // An item; p is the paragraph of an enumerated one, whose label marks it.
    void startItem(bool enumerated, const EParagraph* p);
    void startSubItem(bool enumerated, const EParagraph* p);
    // "<li>", or for a numbered item one marked with its label's text.
    void openItemTag(const EParagraph* p, int number);

    static std::map<TTypeDescriptor, Standalone>& standaloneWriters();

    bool inEnumeration_ = false;
    bool inSubEnumeration_ = false;
    bool inItemized_ = false;
    bool inSubItemized_ = false;
    bool inPreformatted_ = false;
    // An item's "</li>" waits for the next item or the list's end, so that a
    // sub-list or an equation between items stands inside the item above.
    bool itemOpen_ = false;
    bool subItemOpen_ = false;
    // The open item's first line has not ended (no sub-list opened in it yet).
    bool itemLineOpen_ = false;
    // The run being written: its ASCII start escaped, the codes from its
    // first other character on; sized for the longest paragraph and kept, to
    // spare an allocation per run.
    std::vector<char> escaped_;
    std::vector<QChar> units_;
};
