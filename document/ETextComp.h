// Everything that stands on a line of a paragraph or of a math slot: either a
// shared character (ECharacterComp) or a structured component (EStructComp).
// Containers hold them in order and address the gaps between them.
#pragma once

#include "framework/EElement.h"

#include <QByteArray>
#include <QChar>
#include <boost/shared_ptr.hpp>

class EEditorSelection;
class EHTMLWriter;
class EStyleEntry;

class ETextComp : public EElement {
public:
    virtual bool isCharacter() const { return false; }
    virtual bool isWhitespace() const { return false; }
    // Whether the component has an inline HTML form; the ones that do not
    // (a vertical fraction, a radical) are shown some other way.
    virtual bool hasHTMLForm() const { return false; }
    // Writes the inline HTML form; asked only when hasHTMLForm answers true.
    virtual void writeHTML(EHTMLWriter*) const {}
    // The inline HTML form alone.
    QByteArray HTMLForm() const;
    virtual QChar getCharacter() const { return QChar(0); }
    virtual short getStyle() const { return 3; }
    // The component to keep in this one's place (a character answers another
    // shared character; a structure restyles its lists and answers itself).
    virtual ETextComp* setStyle(EStyleEntry* entry) = 0;
    virtual bool wantsToGrab() const { return false; }
    virtual boost::shared_ptr<EEditorSelection> getGrabInsertion() { return getPreferredInsertion(); }
    virtual boost::shared_ptr<EEditorSelection> getPreferredInsertion() = 0;
    virtual bool canReduce() const { return false; }
    virtual void setDownSize(short) {}

    // Same kind of component: the same type tag.
    bool matches(const ETextComp* other) const;
};
