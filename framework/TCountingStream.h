// A write-only device that keeps no bytes and only counts how many a write
// produces, seeks included, so that a payload can be measured exactly before
// its buffer is allocated once at its final size.
#pragma once

#include <QIODevice>

class TCountingStream : public QIODevice {
public:
    TCountingStream() = default;

    bool open(OpenMode mode) override; // always write-only
    void close() override;
    bool seek(qint64 p) override;
    qint64 pos() const override { return position_; }
    qint64 size() const override { return size_; }
    bool reset() override;
    bool isSequential() const override { return false; }
    bool atEnd() const override { return false; }
    bool canReadLine() const override { return false; }
    bool waitForReadyRead(int) override { return false; }
    qint64 bytesAvailable() const override { return 0; }
    qint64 bytesToWrite() const override { return 0; }
    bool waitForBytesWritten(int) override { return true; }

protected:
    qint64 readData(char*, qint64) override { return 0; }
    qint64 readLineData(char*, qint64) override { return 0; }
    qint64 writeData(const char* data, qint64 n) override;

private:
    qint64 position_ = 0;
    qint64 size_ = 0;
};
