// Framing of document files with back-patched block lengths. Opening reads
// into new objects, and a damaged or truncated file is reported instead of
// half-replacing the document a window shows. A long document may be opened
// on its first blocks; the window then reads the rest into it in steps.
#include "app/TDocumentFile.h"

#include "document/TLegacyInStream.h"
#include "framework/TIOException.h"

#include "document/EDocument.h"
#include "document/ETextFlow.h"
#include "document/TLegacyInStream.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TTypeDescriptor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TDocumentFile", text);
}

// The system's reason for a failed write, read before the save file is
// cancelled (cancelling replaces it). A write the disk took only in part
// carries no reason, so what is left is offered once more, or one more byte
// when nothing is left: the disk refuses that at once and says why (full,
// file too large).
QString reasonOfFailedWrite(QSaveFile& file)
{
    if (file.flush()) {
        file.write("", 1);
        file.flush();
    }
    if (file.error() == QFileDevice::NoError)
        return tr("the file could not be written");
    return file.errorString();
}

} // namespace

void TDocumentFile::writeEndBlocks(TOutStream* out, const ESlideShow& slides, const EWebExportPrefs& web)
{
    out->writeInt(2);
    out->writeTypeDescriptor(gTagTSli);
    qint64 frame = out->startFrame();
    slides.writeTo(out);
    out->endFrame(frame);
    out->writeTypeDescriptor(gTagWebP);
    frame = out->startFrame();
    web.writeTo(out);
    out->endFrame(frame);
}

void TDocumentFile::write(TOutStream* out, EDocument* document, const ESlideShow& slides,
                          const EWebExportPrefs& web)
{
    out->writeInt(0);
    document->writeTo(out);
    writeEndBlocks(out, slides, web);
    out->flush();
}

void TDocumentFile::readEndBlocks(TInStream* in, ESlideShow& slides, EWebExportPrefs& web)
{
    const int count = in->readCount(8);
    for (int i = 0; i < count; ++i) {
        const TTypeDescriptor tag = in->readTypeDescriptor();
        const qint64 end = in->readFrameEnd();
        if (tag == gTagTSli)
            slides.readFrom(in);
        else if (tag == gTagWebP)
            web.readFrom(in);
        // Known blocks are followed to their recorded end too, so a block
        // that carries more than this version reads is still stepped over.
        in->seekTo(end);
    }
}

void TDocumentFile::readStartBlocks(TInStream* in, EDocument* document)
{
    in->setDocument(document);
    const int starts = in->readCount(8);
    for (int i = 0; i < starts; ++i) {
        in->readInt();
        in->seekTo(in->readFrameEnd());
    }
}

void TDocumentFile::read(TInStream* in, EDocument* document, ESlideShow& slides, EWebExportPrefs& web)
{
    readStartBlocks(in, document);
    document->readFrom(in);
    readEndBlocks(in, slides, web);
    in->endRead();
    document->doPostRead();
}

// Documents of up to this many blocks are read whole at once; longer ones
// read this many first and the rest in steps.
constexpr int kReadWholeUpTo = 5000;
constexpr int kFirstBlocks = 400;

TDocumentFile::Reading::Reading(std::unique_ptr<QFile> file, std::unique_ptr<TInStream> in,
                                EDocument* document, ESlideShow* slides, EWebExportPrefs* web, int blocksLeft)
    : file_(std::move(file)), in_(std::move(in)), document_(document), slides_(slides), web_(web),
      blocksLeft_(blocksLeft), blocksRead_(int(document->getFlow()->getBlocks().size())),
      blocksInFile_(blocksRead_ + blocksLeft), waitingPostRead_(blocksRead_)
{
    postReadUnlessLinksWait();
}

TDocumentFile::Reading::~Reading()
{
    // The reader goes before the file it reads.
    in_.reset();
}

bool TDocumentFile::Reading::step(int count)
{
    if (over_)
        return true;
    const int now = std::min(blocksLeft_, std::max(1, count));
    blocksLeft_ -= now;
    // Nothing but this step changes the flow's length while it runs.
    const size_t before = document_->getFlow()->getBlocks().size();
    const auto countRead = [&] {
        const int read = int(document_->getFlow()->getBlocks().size() - before);
        blocksRead_ += read;
        waitingPostRead_ += read;
    };
    try {
        document_->readMoreBlocks(in_.get(), now);
    } catch (...) {
        countRead();
        throw;
    }
    countRead();
    if (blocksLeft_ > 0) {
        postReadUnlessLinksWait();
        return false;
    }
    readEndBlocks(in_.get(), *slides_, *web_);
    in_->endRead();
    postReadUnlessLinksWait();
    over_ = true;
    return true;
}

// The blocks read since the last post-read pass are the last ones of the
// flow: they came onto its end with no event between.
void TDocumentFile::Reading::postReadUnlessLinksWait()
{
    if (in_->hasPendingLinks())
        return;
    document_->doPostReadLast(waitingPostRead_);
    waitingPostRead_ = 0;
}

void TDocumentFile::Reading::keepPartRead(bool resolveLinks)
{
    if (over_)
        return;
    over_ = true;
    blocksLeft_ = 0;
    // Subscribers whose links stay unresolved keep no publisher, as those
    // of a publisher the file lacks do.
    if (resolveLinks)
        in_->endRead();
    document_->doPostReadLast(waitingPostRead_);
    waitingPostRead_ = 0;
}

bool TDocumentFile::Reading::links() const
{
    return in_->hasPendingLinks();
}

int TDocumentFile::Reading::unreadParts() const
{
    return in_->getUnreadParts();
}

TDocumentFile::Loaded TDocumentFile::loadFirstPart(const QString& path, QString* error)
{
    if (isLegacyPath(path))
        return load(path, error);
    Loaded result;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        *error = file->errorString();
        return result;
    }
    std::unique_ptr<EDocument> document(new EDocument);
    std::unique_ptr<ESlideShow> slides(new ESlideShow);
    std::unique_ptr<EWebExportPrefs> web(new EWebExportPrefs);
    try {
        auto in = std::make_unique<TInStream>(file.get(), true);
        readStartBlocks(in.get(), document.get());
        const int left = document->readFirstBlocks(in.get(), kFirstBlocks);
        auto rest = std::make_unique<Reading>(std::move(file), std::move(in), document.get(), slides.get(),
                                              web.get(), left);
        // A short document is read whole now. So is one whose first part
        // links elements: links are resolved only at the end, and nothing
        // between the steps may free what they name.
        if (left + kFirstBlocks <= kReadWholeUpTo || rest->links()) {
            while (!rest->step(left)) {}
        }
        result.unreadParts = rest->unreadParts();
        if (left > 0 && !rest->isOver())
            result.rest = std::move(rest);
    } catch (const TIOException&) {
        *error = tr("the file is damaged or incomplete");
        return result;
    } catch (const std::bad_alloc&) {
        *error = tr("the file is damaged or incomplete");
        return result;
    }
    result.document = std::move(document);
    result.slides = std::move(slides);
    result.web = std::move(web);
    return result;
}

void TDocumentFile::readLegacy(TLegacyInStream* in, EDocument* document, ESlideShow& slides)
{
    in->setDocument(document);
    slides.reset();
    in->readLong(); // the format version, which changed nothing that is read here
    // A block takes its kind and length at least.
    const int blocks = in->readShort();
    if (blocks < 0 || qint64(blocks) * 6 > in->bytesLeft())
        throw TIOException("legacy document: preamble count beyond the bytes left");
    for (int i = 0; i < blocks; ++i) {
        const int kind = in->readShort();
        const qint32 length = in->readLong();
        // The two blocks read here are read by their bodies alone.
        if (kind == kLegacyPreferencesBlock)
            in->readDocumentPrefs();
        else if (kind == kLegacySlideCountBlock)
            slides.setLength(in->readShort());
        else
            in->skipBytes(length);
    }
    document->readFromLegacy(in);
    slides.readFromLegacy(in, document->getFlow());
    in->endRead();
    document->doPostRead();
}

bool TDocumentFile::save(const QString& path, EDocument* document, const ESlideShow& slides,
                         const EWebExportPrefs& web, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    try {
        TOutStream out(&file);
        write(&out, document, slides, web);
    } catch (const TIOException&) {
        *error = reasonOfFailedWrite(file);
        file.cancelWriting();
        return false;
    }
    // A write the disk takes only in part (full disk, size limit) surfaces
    // only here: commit() would close the file, lose that error and put the
    // truncated file in the old one's place.
    if (!file.flush()) {
        *error = reasonOfFailedWrite(file);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

TDocumentFile::Loaded TDocumentFile::load(const QString& path, QString* error)
{
    Loaded result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return result;
    }
    std::unique_ptr<EDocument> document(new EDocument);
    std::unique_ptr<ESlideShow> slides(new ESlideShow);
    std::unique_ptr<EWebExportPrefs> web(new EWebExportPrefs);
    try {
        if (isLegacyPath(path)) {
            TLegacyInStream in(&file);
            readLegacy(&in, document.get(), *slides);
            result.unreadParts = in.getUnreadParts();
        } else {
            TInStream in(&file, true);
            read(&in, document.get(), *slides, *web);
            result.unreadParts = in.getUnreadParts();
        }
    } catch (const TIOException&) {
        *error = tr("the file is damaged or incomplete");
        return result;
    } catch (const std::bad_alloc&) {
        *error = tr("the file is damaged or incomplete");
        return result;
    }
    result.document = std::move(document);
    result.slides = std::move(slides);
    result.web = std::move(web);
    return result;
}

bool TDocumentFile::isLegacyPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("qnl"), Qt::CaseInsensitive) == 0;
}

QString TDocumentFile::convertedPath(const QString& legacyPath)
{
    const QFileInfo info(legacyPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tvdc");
}
