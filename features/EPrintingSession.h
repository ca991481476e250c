// The state a print run puts a document in: laid out on the printer at the
// page's width, its screen layout suspended. The session owns that state and
// gives the document back to the screen, at the page width it had, however
// the run ends: a failure while the pages are laid out or painted leaves no
// document that the view would never paint again.
#pragma once

#include <memory>
#include <vector>

class EDocument;
class EGraphics;
class EPrintingLine;

class EPrintingSession {
public:
    // Sets the page width the printer gives (in points) for the run.
    EPrintingSession(EDocument* document, int pageWidth);
    ~EPrintingSession();
    EPrintingSession(const EPrintingSession&) = delete;
    EPrintingSession& operator=(const EPrintingSession&) = delete;

    // Lays the document out on the printer's context and answers one band
    // per printable line run; from here until the session ends the document
    // is printing.
    std::vector<std::unique_ptr<EPrintingLine>> layOut(EGraphics* g);

private:
    EDocument* document_;
    int widthBefore_;
};
