// A drawing as the expression model sees it: the owner of named drawing
// variables that numeric evaluators read. The drawing editor builds the
// document component around this; until it exists only the start-up and
// shut-down hooks of its tool-factory table are declared besides.
#pragma once

#include <QString>

class DVariable;

class DDrawingEnvironment {
public:
    virtual ~DDrawingEnvironment() = default;

    // The variable of that name; made and added to the drawing when there is
    // none, so never null. The record found or made is marked as used.
    virtual DVariable* getNamedVariable(const QString& name) = 0;

    // The static table of drawing tool factories: built once at start-up,
    // deleted once after the event loop.
    static void init();
    static void shutDown();
};
