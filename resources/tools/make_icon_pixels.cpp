// Writes the pixels of the command icons (resources/images/*Icon.png) as a
// C++ table, white already made transparent, so that the window shows its
// toolbar without reading and decoding a picture at start-up. The pictures
// stay the source; the build runs this whenever one of them changes.
// Usage: make_icon_pixels <output.cpp> <resource folder> <picture>...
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
};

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
        icons.push_back({QStringLiteral(":/") + root.relativeFilePath(path),
                         image.convertToFormat(QImage::Format_ARGB32_Premultiplied)});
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
        const QImage& image = icons[i].image;
        out << "const unsigned int kPixels" << i << "[] = {";
        int column = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, ++column)
                out << (column % 8 == 0 ? "\n    " : " ") << "0x" << QString::number(row[x], 16) << "u,";
        }
        out << "\n};\n";
    }
    out << "} // namespace\n\nconst TIconPixels TIconPixels::kTable[] = {\n";
    for (size_t i = 0; i < icons.size(); ++i)
        out << "    {\"" << icons[i].resource << "\", " << icons[i].image.width() << ", "
            << icons[i].image.height() << ", kPixels" << i << "},\n";
    out << "};\nconst int TIconPixels::kCount = " << icons.size() << ";\n";
    out.flush();
    return file.error() == QFile::NoError ? 0 : 1;
}
