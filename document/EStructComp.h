// A structured component: every math construct, plot, drawing, link and the
// like. It is at once a component of its parent container, a container of its
// own component lists (an event locus whose next handler is the parent), and
// the inline layout unit of its parent's line.
#pragma once

#include "document/EContainer.h"
#include "document/ETextComp.h"
#include "document/ETextLayout.h"

#include <boost/shared_ptr.hpp>

class ECompList;
class ScriptObject;
class ScriptPosition;
class TTarvolinCommand;

class EStructComp : public ETextComp, public EContainer, public ETextLayout {
public:
    EStructComp() : paintRevision_(nextPaintRevision()) {}

    // EElement
    void setParent(EContainer* parent) override;
    EContainer* getParent() const override { return parent_; }
    void invalidateLayout() override;

    // ETextComp
    bool isWhitespace() const override { return false; }
    ETextComp* setStyle(EStyleEntry* entry) override;
    boost::shared_ptr<EEditorSelection> getPreferredInsertion() override;
    void setDownSize(short level) override;

    // EContainer
    EElement* elementCast() const override { return const_cast<EStructComp*>(this); }
    void markChanged(bool changed) override;
    TEventHandler* getNextHandler() const override { return parent_; }

    // A press inside one of the lists goes to that list; elsewhere it puts a
    // caret before or after the structure.
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    // A drag that leaves a list: the range over this whole structure, extended
    // to the point when the point lies outside it.
    virtual boost::shared_ptr<EEditorSelection> expandToRange(ECompList* list, const QPoint& point);
    // Its left edge before it, its right edge after it, full height.
    QRect positionToRect(int position) const override;
    void layoutFree() override {}
    // The structure and the number its content carried at its last change:
    // no other structure, nor this one after a change, has that number.
    bool addPaintKey(size_t& key) const override;
    // Tab and Return inside a construct; other keys beep. Constructs with
    // keys of their own override it.
    virtual TTarvolinCommand* reactToInternalKey(boost::shared_ptr<EEditorSelection> selection, int key,
                                                 bool shift, bool control);
    virtual ECompList* getComponentList(int) const { return nullptr; }
    virtual int getComponentListCount() const { return 0; }
    // Caret order through the lists; null means the caret leaves the structure.
    virtual ECompList* before(ECompList*) { return nullptr; }
    virtual ECompList* after(ECompList*) { return nullptr; }
    virtual ECompList* above(ECompList*) { return nullptr; }
    virtual ECompList* below(ECompList*) { return nullptr; }
    virtual int getIndexOfList(const ECompList* list) const;
    // The expression tree of the structure (built by the math parsers).
    virtual ScriptObject* getScriptForm(ScriptPosition* position) = 0;
    // How the math grammar takes the structure: an operand of its own.
    virtual int getLexemeCode() const { return 11; }
    // Constructs that draw braces of their own (matrices) show or hide them;
    // the bars of an absolute value around a lone matrix hide them.
    virtual void setShowBraces(bool) {}
    // The construct as the lines of a LaTeX equation array. Only an equation
    // set has that form; a displayed paragraph holding nothing else asks it.
    virtual void exportToEqnArray(ETeXWriter*) const {}

    bool isChanged() const { return changed_; }
    void clearChanged() { changed_ = false; }

protected:
    // A change to the content or its look, as far as painting goes.
    void notePaintChange() { paintRevision_ = nextPaintRevision(); }

    bool changed_ = true;

private:
    static size_t nextPaintRevision();

    size_t paintRevision_;
};
