// Child-process transport of link frames with bounded waits: every wait is
// cut into short slices, so that a stop request or the kernel's exit is seen
// within a fraction of a second, and a kernel that stalls in the middle of a
// frame is given up after a limit.
#include "calculation/mathematica/PipeLink.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {
// A stop request is looked at before each wait, so this bounds how long one can go unnoticed in
// the read loops. A silent start with the default activationMs of 10000 takes about 500 such
// waits.
const int kSliceMs = 20;
} // namespace

PipeLink::PipeLink(Options options) : options_(std::move(options)) {}

PipeLink::~PipeLink()
{
    endProcess();
}

bool PipeLink::stopRequested() const
{
    // A null pointer means that the link cannot be stopped from outside.
    return options_.stop && options_.stop->load();
}

// Starts a fresh process, then collects output until one whole frame is buffered. Only a frame of
// kind kReadyPacket counts as success; on every failure the process has been ended before the
// return.
bool PipeLink::open()
{
    endProcess();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(options_.program);
    process_->setArguments(options_.arguments);
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->start(QIODevice::ReadWrite);
    if (!process_->waitForStarted(5000)) {
        setDead("the kernel program \"" + options_.program.toStdString() + "\" could not be started");
        endProcess();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (true) {
        int kind = 0;
        std::size_t length = 0;
        std::size_t headerLength = 0;
        const auto header = LinkFrame::parseHeader(buffer_, &kind, &length, &headerLength);
        if (header == LinkFrame::HeaderResult::kBad) {
            setDead("the kernel program answered in an unknown format");
            endProcess();
            return false;
        }
        if (header == LinkFrame::HeaderResult::kDone && buffer_.size() >= headerLength + length) {
            // Only the ready frame is removed: bytes that arrived behind it stay buffered for
            // receiveFrame.
            buffer_.erase(0, headerLength + length);
            if (kind == kReadyPacket)
                return true;
            setDead("the kernel program did not report that it is ready");
            endProcess();
            return false;
        }
        if (timer.elapsed() > options_.activationMs) {
            setDead("the kernel program did not answer within " + std::to_string(options_.activationMs / 1000)
                    + " seconds");
            endProcess();
            return false;
        }
        if (!waitForOutput(kSliceMs)) {
            // For a stop request, waitForOutput has already recorded the reason.
            if (!stopRequested())
                setDead("the kernel program ended before it was ready");
            endProcess();
            return false;
        }
    }
}

void PipeLink::close()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // The kernel sees the end of its input once the pending bytes are written.
        process_->closeWriteChannel();
        // A kernel that was asked to quit goes at once; give it a moment,
        // then end it.
        if (!isDead())
            process_->waitForFinished(1000);
    }
    endProcess();
    setDead("the link to the kernel is closed");
}

// Does nothing without a process, so the failure paths, close and the destructor may all call it.
// Afterwards process_ is null, which the other methods test for.
void PipeLink::endProcess()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(1000);
    }
    process_.reset();
}

qint64 PipeLink::processId() const
{
    return process_ && process_->state() != QProcess::NotRunning ? process_->processId() : 0;
}

// True does not promise new bytes: a slice that passes in silence also returns true, so callers
// must parse the buffer again and check their own time limits.
bool PipeLink::waitForOutput(int sliceMs)
{
    if (stopRequested()) {
        setDead("the computation was stopped");
        return false;
    }
    // Bytes already held by QProcess are tested first, because waitForReadyRead waits for new ones
    // and could sit out the slice for nothing.
    if (process_->bytesAvailable() == 0 && !process_->waitForReadyRead(sliceMs)) {
        if (process_->state() == QProcess::NotRunning) {
            // The last output is kept even though the result is false; receiveFrame may find a
            // complete frame in it.
            buffer_ += process_->readAllStandardOutput().toStdString();
            return false;
        }
        return true;
    }
    buffer_ += process_->readAllStandardOutput().toStdString();
    return true;
}

bool PipeLink::sendBytes(const std::string& bytes)
{
    if (!process_ || process_->state() != QProcess::Running)
        return false;
    const char* data = bytes.data();
    qint64 left = static_cast<qint64>(bytes.size());
    while (left > 0) {
        // QProcess may take fewer bytes than offered, so the rest is offered again.
        const qint64 written = process_->write(data, left);
        if (written < 0)
            return false;
        data += written;
        left -= written;
    }
    // Large requests leave the buffer while we wait; after a stop request
    // only briefly, so that the quit request still goes out.
    QElapsedTimer timer;
    timer.start();
    while (process_->bytesToWrite() > 0) {
        // The 500 ms count from the end of queueing, not from the stop: a stop that comes 2
        // seconds into the wait ends it at the next check.
        if (process_->state() != QProcess::Running || (stopRequested() && timer.elapsed() > 500))
            return false;
        process_->waitForBytesWritten(kSliceMs);
    }
    return true;
}

// Waits without a time limit until a header is complete, since a computation may be long; only a
// stop or the kernel's exit ends that wait.
bool PipeLink::receiveFrame(int* kind, std::string* payload)
{
    if (!process_) {
        setDead("the kernel is not running");
        return false;
    }
    QElapsedTimer frameTimer;
    bool inFrame = false;
    while (true) {
        std::size_t length = 0;
        std::size_t headerLength = 0;
        const auto header = LinkFrame::parseHeader(buffer_, kind, &length, &headerLength);
        if (header == LinkFrame::HeaderResult::kBad) {
            setDead("the kernel sent a malformed packet header");
            endProcess();
            return false;
        }
        if (header == LinkFrame::HeaderResult::kDone) {
            if (buffer_.size() >= headerLength + length) {
                payload->assign(buffer_, headerLength, length);
                buffer_.erase(0, headerLength + length);
                return true;
            }
            // The clock starts when the header is first seen without its whole body, and later
            // chunks do not restart it: frameMs covers the entire rest of the frame.
            if (!inFrame) {
                inFrame = true;
                frameTimer.start();
            } else if (frameTimer.elapsed() > options_.frameMs) {
                setDead("the kernel stopped in the middle of a packet");
                endProcess();
                return false;
            }
        }
        if (!waitForOutput(kSliceMs)) {
            // Whatever arrived before the exit may still complete the frame.
            if (!stopRequested()
                && LinkFrame::parseHeader(buffer_, kind, &length, &headerLength)
                       == LinkFrame::HeaderResult::kDone
                && buffer_.size() >= headerLength + length)
                continue;
            // Leftover bytes here are a partial frame, as a complete one was taken by the branch
            // above.
            if (!stopRequested())
                setDead(buffer_.empty() ? "the kernel closed the link"
                                        : "the kernel closed the link in the middle of a packet");
            endProcess();
            return false;
        }
    }
}
