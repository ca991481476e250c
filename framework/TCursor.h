// A mouse cursor kind as a plain value. Elements answer one for the point
// under the mouse without touching platform cursor objects; the view turns it
// into a QCursor only when the kind changes.
#pragma once

#include <QCursor>

class TCursor {
public:
    enum CursorType : int {
        Text = 0,
        Arrow = 1,
        Hand = 2,
        Pencil = 3,
        Magnifier = 4,
        Shrinker = 5,
        Link = 6,
        Vertical = 7,
        Horizontal = 8,
    };

    TCursor() : kind_(Arrow) {}
    explicit TCursor(CursorType kind) : kind_(kind) {}

    static TCursor textCursor() { return TCursor(Text); }
    static TCursor arrowCursor() { return TCursor(Arrow); }
    static TCursor handCursor() { return TCursor(Hand); }
    static TCursor pencilCursor() { return TCursor(Pencil); }
    static TCursor magnifierCursor() { return TCursor(Magnifier); }
    static TCursor shrinkerCursor() { return TCursor(Shrinker); }
    static TCursor linkCursor() { return TCursor(Link); }
    static TCursor verticalCursor() { return TCursor(Vertical); }
    static TCursor horizontalCursor() { return TCursor(Horizontal); }

    bool operator==(const TCursor& o) const { return kind_ == o.kind_; }
    bool operator!=(const TCursor& o) const { return kind_ != o.kind_; }
    CursorType kind() const { return kind_; }

    // The platform cursor of the kind; the bitmap cursors are built from the
    // resource pictures on first use and kept, every call answers a copy.
    // Any kind outside the table gives the arrow.
    QCursor getCursor() const;

private:
    CursorType kind_;
};
