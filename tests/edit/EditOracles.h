// The oracles of the edit runs (EditRun.h), for any document: its kept
// layout against the layout of the document saved and read anew, the text of
// every layout unit against its container's components, and two saved bodies
// told apart in words.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

class EDocument;
class ESelection;
class ETextContainer;

namespace editrun {

// What a layout shows of one block.
struct ShownBlock {
    QRect box;
    // Units let go far from the view are not asked for at every step.
    bool unitsAsked = false;
    // Per printable line: first and last unit, top and bottom.
    std::vector<std::vector<int>> lines;
    std::vector<QRect> units;
};

struct ShownDocument {
    int flowHeight = 0;
    std::vector<ShownBlock> blocks;
};

// The boxes and the flow's height are read before anything asks a paragraph
// for its units: units let go far from the view are built again when asked,
// and what that changes must show in the next step, not hide this one. Those
// are asked for only when askDropped is set, so that most steps edit a
// document where they stay let go.
ShownDocument shownOf(EDocument* d, bool askDropped = true);

// The first difference between the kept layout and the one from nothing, or
// an empty string.
std::string firstDifference(const ShownDocument& kept, const ShownDocument& fresh, EDocument* d);

// Lays the document out on the page and at the resolution of the tests'
// documents (docmodel::layOut), as the runs do after every step.
void layOut(EDocument* d);

// The document saved, read into a new document and laid out whole, against
// its kept layout: the first difference, or an empty string. A calculation's
// placeholder is stored as nothing, so the document read anew gets a
// placeholder of the same message in its place.
std::string layoutDifference(EDocument* d, bool askDropped = true);

// The layout of the document read anew from a saved body; a run that saves
// the same bytes again (a step that moved the caret or copied) compares
// with it instead of laying the same document out once more.
struct FreshLayout {
    bool known = false;
    QByteArray bytes;
    ShownDocument shown;
};
std::string layoutDifference(EDocument* d, bool askDropped, const QByteArray& bytes, FreshLayout* last);

// The first layout unit of the paragraphs (their units let go asked for only
// when askDropped is set) and of the lists inside them whose text or place
// is not that of its container's components, or an empty string.
std::string unitTextFault(EDocument* d, bool askDropped = true);
std::string unitTextFault(const ETextContainer* container);

// Where the selection lies, when that is not in the document: in a paragraph
// or a structure's list that a step took out (and may have freed), or past
// the end of its container. Empty when it lies in the document or is of a
// kind not judged here.
std::string selectionFault(ESelection* selection, EDocument* d);

// The first paragraph in which two saved bodies differ, said in words, or an
// empty string when they are the same bytes.
std::string bodyDifference(const QByteArray& found, const QByteArray& expected);

} // namespace editrun
