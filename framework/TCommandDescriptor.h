// One row of a subsystem's descriptor table: a command id with the menu text,
// shortcut and icon of its action, where the window places that action, the
// handler that answers the command for a selection and, for commands that
// insert an element, the element's stored tag and makers.
#pragma once

#include "framework/TTypeDescriptor.h"

class EElement;
class QString;
class QWidget;
class TCommandHandler;

struct TCommandDescriptor {
    // A new, empty element of the row's class: with a tag, the reader of
    // stored elements fills it; an insert command without a creator inserts it.
    using Maker = EElement* (*)();
    // The element an insert command puts in; may run a creation dialog under
    // the parent, seeded with the selection's text. Null when it was cancelled.
    using Creator = EElement* (*)(QWidget* parent, const QString& selectionText);

    // Extra places of the action besides its menu.
    enum Place : unsigned {
        kToolBar = 1u << 0,   // the math toolbar
        kToolsDock = 1u << 1, // the drawing tools dock
    };

    int commandId = 0;             // 0 with a menu and no text: a separator
    const char* menu = nullptr;    // the menu title; null: placed by no menu
    const char* submenu = nullptr; // the submenu of that menu, if any
    const char* text = nullptr;    // menu text, translated in the window's context
    const char* shortcut = nullptr;
    const char* icon = nullptr; // a resource path
    unsigned places = 0;
    TTypeDescriptor tag = gTagNull; // the stored class the row's maker makes
    Maker maker = nullptr;
    Creator creator = nullptr;
    int argument = 0; // a number the handler reads: a style, a paragraph kind
    const TCommandHandler* handler = nullptr;

    bool isSeparator() const { return commandId == 0 && text == nullptr && menu != nullptr; }
    bool makesElement() const { return maker != nullptr && tag != gTagNull; }

    // Builders, so that a table reads one row per line.
    static TCommandDescriptor action(int id, const char* menu, const char* text,
                                     const char* shortcut = nullptr, const char* icon = nullptr)
    {
        TCommandDescriptor row;
        row.commandId = id;
        row.menu = menu;
        row.text = text;
        row.shortcut = shortcut;
        row.icon = icon;
        return row;
    }
    // A command no menu of the window shows (the view's own actions, keys).
    static TCommandDescriptor hidden(int id)
    {
        TCommandDescriptor row;
        row.commandId = id;
        return row;
    }
    static TCommandDescriptor separator(const char* menu)
    {
        TCommandDescriptor row;
        row.menu = menu;
        return row;
    }
    // A stored class that no command inserts.
    static TCommandDescriptor stored(const TTypeDescriptor& tag, Maker maker)
    {
        TCommandDescriptor row;
        row.tag = tag;
        row.maker = maker;
        return row;
    }

    TCommandDescriptor in(const char* submenuTitle) const
    {
        TCommandDescriptor row = *this;
        row.submenu = submenuTitle;
        return row;
    }
    TCommandDescriptor at(unsigned extraPlaces) const
    {
        TCommandDescriptor row = *this;
        row.places |= extraPlaces;
        return row;
    }
    TCommandDescriptor element(const TTypeDescriptor& storedTag, Maker elementMaker) const
    {
        TCommandDescriptor row = *this;
        row.tag = storedTag;
        row.maker = elementMaker;
        return row;
    }
    TCommandDescriptor creating(Creator elementCreator) const
    {
        TCommandDescriptor row = *this;
        row.creator = elementCreator;
        return row;
    }
    TCommandDescriptor handledBy(const TCommandHandler& commandHandler, int handlerArgument = 0) const
    {
        TCommandDescriptor row = *this;
        row.handler = &commandHandler;
        row.argument = handlerArgument;
        return row;
    }
};

// A menu of the menu bar that a table fills. The rank orders the bar: File
// 100, Edit 200, Element 300, Format 400, Calculation 500, Plot 600, Drawing
// 700, Slides 800, View 900, Help 1000; a new menu picks a free number between.
struct TMenuDescriptor {
    const char* title; // translated in the window's context
    int rank;
};
