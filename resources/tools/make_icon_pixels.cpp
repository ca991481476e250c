// Writes the pixels of the command icons (resources/images/*Icon.png) as a
// C++ table, white already made transparent, so that the window shows its
// toolbar without reading and decoding a picture at start-up; each command
// icon also as the toolbar scales it to its icon size. The pictures stay the
// source; the build runs this whenever one of them changes.
// Usage: make_icon_pixels <output.cpp> <resource folder> <picture>...
#include "app/TIconPixels.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Icon {
    QString resource;
    QImage image;
    QImage toolBarImage;
};

// The picture as an icon shows it in a square of the toolbar's icon side:
// scaled down smoothly to fit, keeping its shape, from a pixmap that holds
// no alpha channel when every pixel is opaque.
QImage toolBarSized(const QImage& picture)
{
    QSize fit = picture.size();
    const QSize square(TIconPixels::kToolBarSide, TIconPixels::kToolBarSide);
    if (fit.width() > square.width() || fit.height() > square.height())
        fit.scale(square, Qt::KeepAspectRatio);
    QImage source = picture;
    bool opaque = true;
    for (int y = 0; y < source.height() && opaque; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width() && opaque; ++x)
            opaque = qAlpha(row[x]) == 255;
    }
    if (opaque)
        source = source.convertToFormat(QImage::Format_RGB32);
    if (source.size() != fit)
        source = source.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void writePixels(QTextStream& out, const QString& name, const QImage& image)
{
    out << "const unsigned int " << name << "[] = {";
    int column = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++column)
            out << (column % 8 == 0 ? "\n    " : " ") << "0x" << QString::number(row[x], 16) << "u,";
    }
    out << "\n};\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon_pixels <output.cpp> <resource folder> <picture>...\n");
        return 2;
    }
    const QDir root(QFile::decodeName(argv[2]));
    std::vector<Icon> icons;
    for (int i = 3; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        QImage image(path);
        if (image.isNull()) {
            std::fprintf(stderr, "make_icon_pixels: cannot read %s\n", argv[i]);
            return 1;
        }
        // The same as masking the colour white out of the picture.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (row[x] == 0xffffffffu)
                    row[x] = 0;
        }
        Icon icon{QStringLiteral(":/") + root.relativeFilePath(path),
                  image.convertToFormat(QImage::Format_ARGB32_Premultiplied), QImage()};
        if (path.endsWith(QLatin1String("Icon.png")))
            icon.toolBarImage = toolBarSized(icon.image);
        icons.push_back(icon);
    }
    std::sort(icons.begin(), icons.end(),
              [](const Icon& a, const Icon& b) { return a.resource < b.resource; });

    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "make_icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Written by resources/tools/make_icon_pixels.cpp from resources/images.\n"
           "#include \"app/TIconPixels.h\"\n\nnamespace {\n";
    for (size_t i = 0; i < icons.size(); ++i) {
        writePixels(out, QStringLiteral("kPixels%1").arg(i), icons[i].image);
        if (!icons[i].toolBarImage.isNull())
            writePixels(out, QStringLiteral("kToolBarPixels%1").arg(i), icons[i].toolBarImage);
    }
    out << "} // namespace\n\nconst TIconPixels TIconPixels::kTable[] = {\n";
    for (size_t i = 0; i < icons.size(); ++i) {
        const QImage& small = icons[i].toolBarImage;
        const QString smallPixels =
            small.isNull() ? QStringLiteral("nullptr") : QStringLiteral("kToolBarPixels%1").arg(i);
        out << "    {\"" << icons[i].resource << "\", " << icons[i].image.width() << ", "
            << icons[i].image.height() << ", kPixels" << i << ", " << small.width() << ", " << small.height()
            << ", " << smallPixels << "},\n";
    }
    out << "};\nconst int TIconPixels::kCount = " << icons.size() << ";\n";
    out.flush();
    return file.error() == QFile::NoError ? 0 : 1;
}
