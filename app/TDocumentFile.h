// The top-level layout of a ".tvdc" file: the version, the start blocks, the
// document body and the end blocks (slide show, web-export settings), and
// the saving and opening of such files. Saving replaces the file atomically;
// opening reads into fresh objects that the caller takes only on success.
#pragma once

#include "document/EDocument.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"

#include <QString>
#include <memory>

class QFile;
class TInStream;
class TLegacyInStream;
class TOutStream;

namespace TDocumentFile {

// Fields after the version: no start blocks, the body, the two end blocks.
void write(TOutStream* out, EDocument* document, const ESlideShow& slides, const EWebExportPrefs& web);
void writeEndBlocks(TOutStream* out, const ESlideShow& slides, const EWebExportPrefs& web);

// Reads the same framing into the given fresh document, slide show and
// settings; unknown start and end blocks are skipped by their lengths.
// Throws TIOException on damage.
void read(TInStream* in, EDocument* document, ESlideShow& slides, EWebExportPrefs& web);
// Sets the reader's document and steps over the start blocks: the body is next.
void readStartBlocks(TInStream* in, EDocument* document);
void readEndBlocks(TInStream* in, ESlideShow& slides, EWebExportPrefs& web);

// Preamble block kinds of the older format that are read; others are skipped.
constexpr int kLegacyPreferencesBlock = 2;
constexpr int kLegacySlideCountBlock = 5;

// Reads a whole older-format document (version, preamble blocks, text flow,
// slides) into the given fresh document and slide show, and resolves its
// links. Throws TIOException on damage outside a component record.
void readLegacy(TLegacyInStream* in, EDocument* document, ESlideShow& slides);

// Writes the whole file through a save file, so the old file stays whole
// unless the new one was written completely. On failure answers false and
// the reason.
bool save(const QString& path, EDocument* document, const ESlideShow& slides, const EWebExportPrefs& web,
          QString* error);

// The rest of a long document whose first blocks were read: the file stays
// open and its reader where it stopped, and the rest is read in steps onto
// the end of the document, then the end blocks, and the links are resolved.
class Reading {
public:
    Reading(std::unique_ptr<QFile> file, std::unique_ptr<TInStream> in, EDocument* document,
            ESlideShow* slides, EWebExportPrefs* web, int blocksLeft);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    // Reads up to count more blocks, and once none is left the end of the
    // file; answers whether the read is over. Throws TIOException or
    // std::bad_alloc on damage, as a whole read does; the blocks read
    // before the damage stay in the document.
    bool step(int count);
    bool isOver() const { return over_; }
    // Whether the part read holds links still to be resolved.
    bool links() const;
    int unreadParts() const;
    // The blocks of the file's document read so far, and how many it holds.
    int blocksRead() const { return blocksRead_; }
    int blocksInFile() const { return blocksInFile_; }
    int blocksLeft() const { return blocksLeft_; }
    // After a step met damage: the blocks read are finished as the end of a
    // whole read finishes them, so that the document can go on without the
    // rest. Links among them are resolved when they can be trusted, that is
    // when the damage was found in the file's bytes (an element that failed
    // for want of memory may have left requests for what died with it).
    void keepPartRead(bool resolveLinks);

private:
    void postReadUnlessLinksWait();

    std::unique_ptr<QFile> file_;
    std::unique_ptr<TInStream> in_;
    EDocument* document_;
    ESlideShow* slides_;
    EWebExportPrefs* web_;
    int blocksLeft_;
    int blocksRead_;
    int blocksInFile_;
    // Blocks at the end of the flow whose post-read pass waits for links.
    int waitingPostRead_;
    bool over_ = false;
};

// What opening a file yields.
struct Loaded {
    std::unique_ptr<EDocument> document;
    std::unique_ptr<ESlideShow> slides;
    std::unique_ptr<EWebExportPrefs> web;
    // Parts of a damaged file that could not be read (shown as crossed
    // boxes, or left out); a save would not keep them.
    int unreadParts = 0;
    // When opened in parts: what is still to be read into the objects above.
    std::unique_ptr<Reading> rest;
};

// Reads a whole file into fresh objects (the web-export settings start empty,
// so no value carries over from another document). Null document and the
// reason when the file cannot be opened or is damaged; never throws.
Loaded load(const QString& path, QString* error);
// As load, but a long document is read only down to its first blocks, enough
// for a first screen, and the rest is left to the Reading in `rest`. Damage
// met in the part read is reported as load does; damage in the rest is met
// by the Reading's steps.
Loaded loadFirstPart(const QString& path, QString* error);

// Whether the path names a legacy document: its real suffix is ".qnl",
// letter case aside.
bool isLegacyPath(const QString& path);
// The name a converted legacy document is saved under: same folder and base
// name, suffix ".tvdc".
QString convertedPath(const QString& legacyPath);

} // namespace TDocumentFile
