// The selections of editable text and mathematics: carets and ranges inside
// text containers and structures, carets and ranges of whole blocks, and the
// ranges that cross paragraph boundaries. The base turns the navigation keys
// into undoable moves, the menu commands into commands, and fixes the
// protocol of moves, extensions and clipboard operations that each concrete
// selection fills in. A selection is a value: every move answers a new one.
#pragma once

#include "document/ESelection.h"
#include "framework/TClipping.h"

#include <QPixmap>
#include <QString>
#include <boost/enable_shared_from_this.hpp>
#include <utility>
#include <vector>

class EContainer;
class EParagraph;
class EParFormat;
class EStyleEntry;
class ETextContainer;
class TResolver;

class EEditorSelection;
using EEditorSelectionPtr = boost::shared_ptr<EEditorSelection>;
// What a cut took out, and the selection left in its place.
using ECutResult = std::pair<TClipping, EEditorSelectionPtr>;

class EEditorSelection : public ESelection, public boost::enable_shared_from_this<EEditorSelection> {
public:
    ~EEditorSelection() override;

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    TEventHandler* getNextHandler() const override;

    virtual EEditorSelectionPtr postPasteForm() { return self(); }
    virtual EContainer* getContainer() const = 0;
    virtual int getNextPositionInFlow() const;
    virtual std::vector<EParagraph*> getAllParagraphs();
    virtual QPixmap pictureForm();
    virtual bool matches(const boost::shared_ptr<ESelection>&) const { return false; }

    virtual ECutResult cut() { return ECutResult(TClipping(), self()); }
    virtual TClipping copy(TResolver*) { return TClipping(); }
    virtual short getStyle() const { return 3; }
    virtual void setStyle(EStyleEntry*) {}
    virtual void setFormat(const EParFormat* format);
    virtual QString textForm() const { return QString(); }

    virtual EEditorSelectionPtr moveToHome() { return self(); }
    virtual EEditorSelectionPtr moveToEnd() { return self(); }
    virtual EEditorSelectionPtr moveLeft(bool) { return self(); }
    virtual EEditorSelectionPtr moveRight(bool) { return self(); }
    virtual EEditorSelectionPtr moveUp() { return self(); }
    virtual EEditorSelectionPtr moveDown() { return self(); }
    virtual EEditorSelectionPtr jumpForward() { return self(); }
    virtual EEditorSelectionPtr jumpBack() { return self(); }
    virtual EEditorSelectionPtr jumpDown() { return self(); }
    virtual EEditorSelectionPtr jumpUp() { return self(); }
    virtual EEditorSelectionPtr extendLeft() { return self(); }
    virtual EEditorSelectionPtr extendRight() { return self(); }
    virtual EEditorSelectionPtr extendDown() { return self(); }
    virtual EEditorSelectionPtr extendUp() { return self(); }
    // True where deleting the content leaves a caret in a text container.
    virtual bool reducesToTextInsertion() const { return false; }
    // A stand-in at the index of the container gave way (EStandIns): the
    // positions in the container after the index move on by the count.
    virtual void movePlaces(const ETextContainer*, int, int) {}

    EEditorSelectionPtr self() { return shared_from_this(); }

protected:
    // Whether the clipping converts to the tag and holds something to paste.
    static bool offers(const TClipping& clipping, const TTypeDescriptor& tag);
};
