// Printing as the editor sees it: the print dialog and the printer behind it.
// They live in a module of their own, loaded on first use: the first window
// never prints, and the print support library with everything it loads
// would be paid for at every start.
//
// Only the dialog's choices and Qt Gui's paged paint device cross the
// border; the job itself (the document's pages) runs in the editor, called
// back by the module. Every class here is complete in this header (its
// destructor inline), so the module needs nothing of the program that loads
// it.
#pragma once

#include <functional>

class QPagedPaintDevice;
class QWidget;
class TModuleLoader;
class QString;

namespace TPrinting {

// Changed whenever a class below changes, so that a module built from
// other sources is refused instead of called.
constexpr int kInterfaceVersion = 1;
// The one function the module exports (extern "C"), of type Entry.
constexpr const char* kEntryName = "tarvolin_printing_module";

// What the print dialog was told besides the printer's own settings.
struct Choices {
    // The range of pages, numbered from 1; 0 leaves that end open.
    int fromPage = 0;
    int toPage = 0;
    bool lastPageFirst = false;
    int copyCount = 1;
    // A printer that makes its copies itself (a printer queue) is asked for
    // them by Qt's print engine; one that cannot (a PDF file) gets each copy
    // drawn.
    bool deviceMakesCopies = false;
};

// Draws the pages on the device, set up as chosen; called before the device
// ends its output.
using Job = std::function<void(QPagedPaintDevice* device, const Choices& choices)>;

// What the module gives.
class Module {
public:
    virtual ~Module() {}
    // Shows the print dialog over parent (may be null) and, when it is
    // accepted, runs job on a high-resolution printer set up as chosen.
    // Answers whether it was accepted.
    virtual bool print(QWidget* parent, const Job& job) = 0;
};

// The module's entry: its Module, or null when the module was built for
// another version of these classes.
using Entry = Module* (*)(int interfaceVersion);

// The loader of the module: its file name, its folders, and for tests
// other folders.
TModuleLoader& loader();
// The module, loaded on the first call from any thread; null when it cannot
// be loaded, and then error says why, naming the module.
Module* module(QString* error = nullptr);

} // namespace TPrinting
