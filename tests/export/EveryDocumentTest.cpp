// Every document the project makes or opens, through both file exports into
// one folder per document, as a reader would meet the results: the help
// documents the editor's build writes, every document fixture (the old
// format's too) and documents made at random from every element kind. The
// LaTeX must compile with pdflatex stopping at the first error; the HTML must
// parse strictly, refer to no file that is not there, and show in a headless
// browser with its pictures decoded, its text and mathematics on the screen
// and nothing past the window's right edge. Every document must open (but
// the one fixture damaged beyond reading, which must be refused) and pass
// every check; the counts are printed.
#include "CompileSupport.h"
#include "ExportSupport.h"

#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocSection.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/MissingMarker.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "export/EWebExportPrefs.h"
#include "export/TeXCharInfo.h"
#include "features/E2dPlotter.h"
#include "features/EHTMLSection.h"
#include "features/ELink.h"
#include "features/EPictureHolder.h"
#include "features/EQuery.h"
#include "features/ESlideShow.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MConstructs.h"
#include "math/MMatrix.h"
#include "math/MathMarker.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"
#include "math/TwoDTable.h"
#include "tests/math/MathTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <iostream>
#include <random>

using namespace docmodel;
using namespace exporting;
using namespace mathtest;

namespace {

// Laid out as the editor's view lays a document out (the screen's resolution,
// the document's own base size), so that the pictures of equations in the
// pages are the size a reader of an exported page meets.
void layOutAsShown(EDocument* d)
{
    d->computeLayout(static_cast<const QPaintDevice*>(nullptr));
}

// Random documents: a seeded source, so a failure names a document that
// can be made again.
class Maker {
public:
    explicit Maker(unsigned seed) : random_(seed)
    {
        TeXCharInfo::init();
        for (uint code = 0x20; code <= 0xFFFF; ++code)
            if (TeXCharInfo::find(QChar(ushort(code))))
                characters_.push_back(QChar(ushort(code)));
    }

    int below(int n) { return int(random_() % unsigned(n)); }

    QString text(int length)
    {
        QString s;
        for (int i = 0; i < length; ++i) {
            // Mostly the words and marks people type, now and then any
            // character the tables know.
            const int pick = below(10);
            if (pick < 6)
                s += QChar(ushort('a' + below(26)));
            else if (pick < 8)
                s += QChar(' ');
            else
                s += characters_[size_t(below(int(characters_.size())))];
        }
        return s;
    }

    ECompList* list(int depth) { return fill(new ECompList(QString()), depth); }

    ECompList* fill(ECompList* list, int depth)
    {
        const int n = 1 + below(4);
        for (int i = 0; i < n; ++i) {
            if (depth > 0 && below(3) == 0)
                list->appendElement(construct(depth - 1));
            else
                for (QChar c : text(1 + below(3)))
                    list->appendElement(mathChar(QString(c)));
        }
        return list;
    }

    // One of every kind of construct, its parts made the same way.
    ETextComp* construct(int depth)
    {
        auto cells = [&](MGrid* grid) {
            for (int c = 0; c < grid->getColumnCount(); ++c)
                for (int r = 0; r < grid->getRowCount(); ++r)
                    for (QChar ch : text(1 + below(3)))
                        grid->getList(c, r)->appendElement(mathChar(QString(ch)));
            return grid;
        };
        // Each part is drawn into a named local in turn: the draws inside
        // one call's arguments would come in the order the compiler picks.
        switch (below(22)) {
        case 0: return new Exponent(list(depth));
        case 1:
        case 20: {
            ECompList* numerator = list(depth);
            ECompList* denominator = list(depth);
            return new Fraction(numerator, denominator);
        }
        case 2: {
            ECompList* radicand = list(depth);
            ECompList* index = below(2) ? list(depth) : nullptr;
            return new SquareRoot(radicand, index);
        }
        case 3: {
            ECompList* integrand = list(depth);
            ECompList* variable = list(depth);
            ECompList* upper = list(depth);
            ECompList* lower = list(depth);
            return new Integral(integrand, variable, upper, lower);
        }
        case 4: {
            ECompList* upper = list(depth);
            ECompList* lower = list(depth);
            return new Summation(upper, lower);
        }
        case 5: {
            ECompList* upper = list(depth);
            ECompList* lower = list(depth);
            return new Product(upper, lower);
        }
        case 6: return new Limit(list(depth));
        case 7: return new PrimeMarker(QChar(0x2032));
        case 8: return new Subscript(list(depth));
        case 9: return new MathMarker(list(depth));
        case 10: return new Overbar(list(depth));
        case 11: return new Overscript(list(depth), QChar(0x21C0));
        case 12: return new MissingMarker();
        case 13: return cells(new MMatrix(2, 2));
        case 14: return cells(new SplitFunction(2));
        case 15: return cells(new Table(2, 2));
        case 16: return cells(new TwoDTable("a", "i", 1, 2, "j", 0, 3, ""));
        case 17: {
            ECompList* function = list(depth);
            ECompList* variable = list(depth);
            ECompList* order = list(depth);
            auto* partial = new PartialDerivative(function, new PartialDelta(variable, order));
            ECompList* secondVariable = list(depth);
            ECompList* secondOrder = list(depth);
            partial->addDerivative(1, new PartialDelta(secondVariable, secondOrder));
            return partial;
        }
        case 18: {
            ECompList* function = list(depth);
            ECompList* variable = list(depth);
            ECompList* order = list(depth);
            return new TotalDerivative(function, new TotalDelta(variable, order));
        }
        case 19: return cells(new EqnSet(2));
        default: return new Exponent(list(depth));
        }
    }

    QPixmap picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::darkBlue, 3));
        painter.drawEllipse(QRect(2, 2, width - 4, height - 4));
        painter.end();
        return QPixmap::fromImage(image);
    }

    // The elements of the features: pictures (wide ones too), plots,
    // drawings, links (one without a text), queries.
    ETextComp* feature()
    {
        switch (below(6)) {
        case 0: {
            const int width = 40 + below(900);
            const int height = 30 + below(300);
            return new EPictureHolder(picture(width, height), 0.0f);
        }
        case 1: {
            auto* plot = new E2dPlotter(E2dPlotSettings(), picture(200 + below(800), 150), 90.0f);
            plot->addExpression(fill(new ECompList(QString()), 1));
            return plot;
        }
        case 2: return new DDrawingEnvironment;
        case 3: return new ELink(below(3) ? text(6) : QString(), "https://example.org/a?b=1&c=2", false);
        case 4: return new EQuery(text(4));
        default: return new ELink("notes", "notes/page.html", true);
        }
    }

    std::unique_ptr<EDocument> document()
    {
        MConstructs::registerMakers();
        auto d = documentOf({});
        std::vector<EParagraph*> labelled;
        const int paragraphs = 8 + below(12);
        for (int i = 0; i < paragraphs; ++i) {
            if (below(12) == 0) {
                d->getFlow()->appendElement(new EHTMLSection("<p>raw <b>HTML</b> &amp; more</p>"));
                continue;
            }
            if (below(15) == 0) {
                const int columns = 2 + below(2);
                auto* section = new EDocSection(columns);
                d->getFlow()->appendElement(section);
                for (int c = 0; c < columns; ++c)
                    section->getElement(c)->getAllParagraphs()[0]->appendMathText(text(5));
                continue;
            }
            auto* p = new EParagraph(K(below(11)));
            d->getFlow()->appendElement(p);
            const int runs = 1 + below(6);
            for (int k = 0; k < runs; ++k) {
                const int what = below(10);
                if (what < 5) {
                    const QString run = text(1 + below(25));
                    const short style = short(below(5));
                    appendStyled(p, run, style);
                } else if (what < 8) {
                    p->appendComponent(construct(2));
                } else if (what < 9) {
                    p->appendComponent(feature());
                } else if (!labelled.empty()) {
                    p->appendComponent(
                        labelled[size_t(below(int(labelled.size())))]->getReference()->makeReference());
                }
            }
            if (p->getReference())
                labelled.push_back(p);
        }
        return d;
    }

private:
    std::mt19937 random_;
    std::vector<QChar> characters_;
};

struct Source {
    QString name;
    std::function<std::unique_ptr<EDocument>(QString* error)> make;
};

std::vector<Source> everyDocument()
{
    std::vector<Source> sources;
    const auto openFile = [](const QString& path) {
        return [path](QString* error) {
            TDocumentFile::Loaded loaded = TDocumentFile::load(path, error);
            if (loaded.document)
                layOutAsShown(loaded.document.get());
            return std::move(loaded.document);
        };
    };
    const QDir help(tarvolinBuildPath("Documentation"));
    for (const QString& name : help.entryList({"*.tvdc"}, QDir::Files, QDir::Name))
        sources.push_back({"help/" + name, openFile(help.filePath(name))});
    for (const QString& folder : {QString("."), QString("legacy")}) {
        const QDir data(tarvolinTestDataPath(folder));
        for (const QString& name : data.entryList({"*.tvdc", "*.qnl"}, QDir::Files, QDir::Name))
            sources.push_back({"data/" + folder + "/" + name, openFile(data.filePath(name))});
    }
    for (unsigned seed = 1; seed <= 16; ++seed)
        sources.push_back({QStringLiteral("random/%1").arg(seed), [seed](QString*) {
                               Maker maker(seed);
                               std::unique_ptr<EDocument> d = maker.document();
                               layOutAsShown(d.get());
                               return d;
                           }});
    return sources;
}

// Runs the programs, a few at a time; answers each one's failure text
// (empty when it succeeded).
std::vector<std::string> runAll(const std::vector<std::function<std::string()>>& jobs)
{
    std::vector<std::string> results(jobs.size());
    std::vector<QThread*> running;
    size_t next = 0;
    const size_t width = 4;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && running.size() < width) {
            const size_t at = next++;
            QThread* thread = QThread::create([&, at] { results[at] = jobs[at](); });
            thread->start();
            running.push_back(thread);
        }
        QThread* first = running.front();
        first->wait();
        delete first;
        running.erase(running.begin());
    }
    return results;
}

// html5lib in strict mode on every page, and every local file a page refers
// to; one line per page: "ok" or what is wrong.
const char* const kParsePages = R"(
import html5lib, os, sys, urllib.parse
for page in sys.argv[1:]:
    try:
        tree = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(open(page, 'rb').read())
        missing = []
        for tag, attribute in (('img', 'src'), ('link', 'href'), ('script', 'src')):
            for element in tree.iter(tag):
                target = element.get(attribute)
                if target and '://' not in target:
                    path = os.path.join(os.path.dirname(page), urllib.parse.unquote(target))
                    if not os.path.isfile(path):
                        missing.append(target)
        print('missing ' + ' '.join(missing) if missing else 'ok')
    except Exception as e:
        print('does not parse: ' + str(e).replace('\n', ' '))
)";

// The screenshot holds more than the page's background and the band at the
// right edge is empty: nothing was cut there.
std::string judgeScreenshot(const QString& path)
{
    QImage shot(path);
    if (shot.isNull())
        return "no screenshot";
    shot = shot.convertToFormat(QImage::Format_RGB32);
    const QRgb background = shot.pixel(0, 0);
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (line[x] == background)
                continue;
            ++ink;
            if (x >= shot.width() - 4)
                return "something reaches the right edge at y=" + std::to_string(y);
        }
    }
    return ink > 50 ? std::string() : "the page shows nothing";
}

} // namespace

class EveryDocument : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // Every element class and the static tables, as the editor starts
        // them, so that each element of a saved document (a drawing's curves
        // among them) reads back as itself.
        static const bool registered = [] {
            TStartup::registerElementClasses();
            TStartup::initStaticTables();
            return true;
        }();
        (void)registered;
    }
};

// The random documents are the same from the same seed whichever compiler
// built the test: the maker draws in a fixed sequence (never two draws inside
// one call's arguments, whose order C++ leaves to the compiler). The digest of
// the saved documents, before any layout (which depends on the fonts), is
// written here; when the maker is changed on purpose, write the digest it
// prints.
TEST_F(EveryDocument, RandomDocumentsAreTheSameInEveryBuild)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (unsigned seed = 1; seed <= 16; ++seed) {
        Maker maker(seed);
        const std::unique_ptr<EDocument> d = maker.document();
        const QString path = dir.filePath(QStringLiteral("%1.tvdc").arg(seed));
        ESlideShow slides;
        EWebExportPrefs web;
        QString error;
        ASSERT_TRUE(TDocumentFile::save(path, d.get(), slides, web, &error)) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        digest.addData(file.readAll());
    }
    EXPECT_EQ(digest.result().toHex().left(16).toStdString(), "2dce74d1bf2d0c5b");
}

TEST_F(EveryDocument, ExportsToLaTeXThatCompilesAndHTMLThatShows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // For a person to look at the pages, the screenshots and the PDFs.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("TARVOLIN_KEEP_EXPORTS"));
    if (!dir.autoRemove())
        std::cout << "exports kept in " << dir.path().toStdString() << std::endl;
    const std::vector<Source> sources = everyDocument();
    int helpCount = 0;
    for (const Source& s : sources)
        helpCount += s.name.startsWith("help/") ? 1 : 0;
    EXPECT_GE(helpCount, 2) << "the help documents are written by the editor's build into "
                            << tarvolinBuildPath("Documentation").toStdString();

    struct Exported {
        QString name;
        QString folder;
    };
    // A file the fuzzer found, kept to show that a refused read frees what
    // it read: the program refuses it, and it is the only one.
    const QStringList refusedOnPurpose = {"data/./damaged_label_reference.tvdc"};
    std::vector<Exported> exported;
    QStringList failures;
    size_t refused = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        QString error;
        std::unique_ptr<EDocument> d;
        const QString folder = dir.filePath(QString::number(i));
        try {
            d = source.make(&error);
            // Every other fixture is a document the program opens, the
            // damaged ones too (what cannot be read becomes a marker): one it
            // refuses is a fault of the reader, not a document to pass over.
            if (refusedOnPurpose.contains(source.name)) {
                if (d)
                    failures << source.name + ": opened, though it is damaged beyond reading";
                else
                    ++refused;
                continue;
            }
            if (!d) {
                failures << source.name + ": not opened: " + error;
                continue;
            }
            QDir().mkpath(folder);
            // Both exports under one name into one folder: neither may
            // replace the other's pictures.
            for (int which = 0; which < 2; ++which) {
                const QString path = folder + (which == 0 ? "/first.tex" : "/first.html");
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
                    throw std::runtime_error("cannot write " + path.toStdString());
                QTextStream stream(&file);
                stream.setCodec("UTF-8");
                if (which == 0) {
                    ETeXStream out(&stream, "first", folder);
                    d->exportToTeX(&out);
                    if (!out.replacedPictures().isEmpty())
                        failures << source.name + ": the LaTeX export replaced "
                                        + out.replacedPictures().join(' ');
                } else {
                    EHTMLFileStream out(&stream, folder, "first", source.name);
                    d->writeToHTML(&out);
                    if (!out.replacedPictures().isEmpty())
                        failures << source.name + ": the HTML export replaced "
                                        + out.replacedPictures().join(' ');
                }
            }
            exported.push_back({source.name, folder});
        } catch (const std::exception& e) {
            failures << source.name + ": exception " + QString::fromUtf8(e.what());
        } catch (...) {
            failures << source.name + ": exception";
        }
    }

    // LaTeX, a few compilations at a time.
    std::vector<std::function<std::string()>> jobs;
    for (const Exported& e : exported)
        jobs.push_back([folder = e.folder] { return compileIn(folder, "first"); });
    const std::vector<std::string> compiled = runAll(jobs);
    int texCompiled = 0;
    for (size_t i = 0; i < exported.size(); ++i) {
        if (compiled[i].empty())
            ++texCompiled;
        else
            failures << exported[i].name + ": LaTeX does not compile:\n"
                            + QString::fromStdString(compiled[i]);
    }

    // HTML: strict parse and referred files, then the browser.
    QStringList pages;
    for (const Exported& e : exported)
        pages << e.folder + "/first.html";
    QProcess parse;
    parse.start(debianPython(), QStringList{"-c", kParsePages} + pages);
    ASSERT_TRUE(parse.waitForFinished(600000));
    const QStringList parsed =
        QString::fromUtf8(parse.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(parsed.size(), pages.size()) << parse.readAllStandardError().toStdString();
    int htmlParsed = 0;
    for (int i = 0; i < pages.size(); ++i) {
        if (parsed[i] == "ok")
            ++htmlParsed;
        else
            failures << exported[size_t(i)].name + ": HTML " + parsed[i];
    }

    std::string browseError;
    const QList<QJsonObject> shown = browsePages(dir.filePath("shots"), pages, &browseError);
    ASSERT_EQ(shown.size(), pages.size()) << browseError;
    int htmlShown = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QJsonObject& page = shown[i];
        const QString name = exported[size_t(i)].name;
        QStringList wrong;
        for (const QJsonValue failed : page["failed"].toArray())
            wrong << "the browser could not load " + failed.toString();
        for (const QJsonValue image : page["images"].toArray())
            if (!image.toObject()["ok"].toBool())
                wrong << "the picture " + image.toObject()["src"].toString() + " does not show";
        if (page["beyond"].toInt() > 0 || page["scrollWidth"].toInt() > page["clientWidth"].toInt())
            wrong << QStringLiteral("%1 px past the right edge").arg(page["beyond"].toInt());
        if (page["styled"].toString() == "none")
            wrong << "the page is not styled";
        const std::string shot = judgeScreenshot(page["screenshot"].toString());
        if (!shot.empty() && page["text"].toInt() + page["math"].toInt() > 0)
            wrong << QString::fromStdString(shot);
        if (wrong.isEmpty())
            ++htmlShown;
        else
            failures << name + ": " + wrong.join("; ");
    }

    std::cout << "documents: " << sources.size() << " (help " << helpCount << "), exported "
              << exported.size() << ", LaTeX compiled " << texCompiled << ", HTML parsed " << htmlParsed
              << ", HTML shown " << htmlShown << std::endl;
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    // Each document went through every check: none was passed over.
    EXPECT_EQ(refused, size_t(refusedOnPurpose.size()));
    const size_t documents = sources.size() - size_t(refusedOnPurpose.size());
    EXPECT_EQ(exported.size(), documents);
    EXPECT_EQ(size_t(texCompiled), documents);
    EXPECT_EQ(size_t(htmlParsed), documents);
    EXPECT_EQ(size_t(htmlShown), documents);
}
