// The measuring device: positions and sizes move as a real seekable device's
// would, but no byte is kept.
#include "framework/TCountingStream.h"

bool TCountingStream::open(OpenMode)
{
    position_ = 0;
    size_ = 0;
    return QIODevice::open(QIODevice::WriteOnly);
}

void TCountingStream::close()
{
    QIODevice::close();
}

bool TCountingStream::seek(qint64 p)
{
    QIODevice::seek(p);
    position_ = p;
    if (p > size_)
        size_ = p;
    return true;
}

bool TCountingStream::reset()
{
    QIODevice::seek(0);
    position_ = 0;
    return true;
}

qint64 TCountingStream::writeData(const char*, qint64 n)
{
    position_ += n;
    if (position_ > size_)
        size_ = position_;
    return n;
}
