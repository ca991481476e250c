// Helpers of the math construct tests: a fixture with the style dictionary and
// the construct makers in place, slots made from text, storing and reading
// through the real streams, the text and LaTeX forms, a painting context over
// an offscreen image, and golden files under tests/data/math.
#pragma once

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/EInlineModel.h"
#include "document/EStructComp.h"
#include "document/TextStream.h"
#include "export/ETeXStream.h"
#include "framework/EElement.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/MConstructs.h"
#include "tests/support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace mathtest {

class MathFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EInlineModel::startUp();
        MConstructs::registerMakers();
    }
};

// A slot of math characters, one per character of the text.
inline ECompList* L(QString const& text)
{
    return new ECompList(text);
}

// The component of a one-character math text, with no list left behind.
inline ETextComp* mathChar(QString const& text)
{
    ECompList list(text);
    return list.takeComponent(0);
}

// A slot holding the given components in order.
inline ECompList* L(std::initializer_list<ETextComp*> components)
{
    auto* list = new ECompList();
    for (ETextComp* c : components)
        list->appendElement(c);
    return list;
}

inline ECompList* L(QString const& before, ETextComp* middle, QString const& after = QString())
{
    auto* list = new ECompList(before);
    list->appendElement(middle);
    for (QChar c : after)
        list->appendElement(ECompList(QString(c)).getElement(0));
    return list;
}

// The element stored as a document stores it: version header, tag, length, body.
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
    return std::unique_ptr<EElement>(in.readElement());
}

inline QString text(EElement* e)
{
    TextStream out;
    e->writeToText(&out);
    return out.getText();
}

inline QByteArray tex(EElement* e)
{
    ETeXStream out;
    e->exportToTeX(&out);
    return out.text();
}

// Compares the stored form with the committed golden file. Setting
// TARVOLIN_UPDATE_GOLDEN writes missing or changed files instead.
inline void expectGolden(QByteArray const& bytes, QString const& name)
{
    QString path = tarvolinTestDataPath("math/" + name);
    if (qEnvironmentVariableIsSet("TARVOLIN_UPDATE_GOLDEN")) {
        QDir().mkpath(tarvolinTestDataPath("math"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << path.toStdString();
    EXPECT_EQ(file.readAll().toHex().toStdString(), bytes.toHex().toStdString()) << name.toStdString();
}

// A painting context over an offscreen image at 72 dpi equivalents of the
// screen: the fonts and pixel sizes are the real ones.
class Canvas {
public:
    explicit Canvas(int width = 800, int height = 600, int baseSize = 12)
        : image(width, height, QImage::Format_ARGB32), painter()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        g = std::make_unique<EGraphics>(&image, &painter, baseSize, 1.0, width * 72.0 / image.logicalDpiX());
    }
    ~Canvas()
    {
        g.reset();
        painter.end();
    }
    // Lays the structure out at level 0 and places its basepoint.
    void place(EStructComp* c, QPoint basepoint)
    {
        c->setDownSize(0);
        g->pushDownSize(0);
        g->setStyle(3);
        c->computeLayout(g.get());
        c->setBasepoint(basepoint);
        c->draw(g.get());
        g->popDownSize();
    }

    QImage image;
    QPainter painter;
    std::unique_ptr<EGraphics> g;
};

} // namespace mathtest
