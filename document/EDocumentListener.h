// How a document tells whoever shows it that an edit changed it. The window
// listens to mark itself modified; a document with no listener (a headless
// export, a test) simply records the change.
#pragma once

class EDocument;

class EDocumentListener {
public:
    virtual ~EDocumentListener() = default;
    // An edit changed the document; it is already marked modified.
    virtual void documentModified(EDocument* document) = 0;
};
