// Storing and reading drawings through the real document streams, and the
// golden files of their stored forms under tests/data/drawing.
#pragma once

#include "framework/EElement.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "tests/support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace drawingtest {

// Version header, tag, length and body, as a document stores an element.
inline QByteArray store(EElement* e)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TOutStream out(&buffer);
        out.writeElement(e);
    }
    return bytes;
}

inline std::unique_ptr<EElement> load(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TInStream in(&buffer, false);
    std::unique_ptr<EElement> e(in.readElement());
    in.endRead();
    e->doPostRead();
    return e;
}

// The element's body alone: after the version, the tag and the length.
inline QByteArray body(const QByteArray& stored)
{
    return stored.mid(12);
}

// Compares with the committed golden file; TARVOLIN_UPDATE_GOLDEN writes it.
inline void expectGolden(const QByteArray& bytes, const QString& name)
{
    const QString path = tarvolinTestDataPath("drawing/" + name);
    if (qEnvironmentVariableIsSet("TARVOLIN_UPDATE_GOLDEN")) {
        QDir().mkpath(tarvolinTestDataPath("drawing"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << path.toStdString();
    EXPECT_EQ(file.readAll().toHex().toStdString(), bytes.toHex().toStdString()) << name.toStdString();
}

} // namespace drawingtest
