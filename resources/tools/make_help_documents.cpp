// Writes the Help menu's two documents, "Read Me First.tvdc" (a short tour)
// and "Gallery.tvdc" (one example per feature, with two slides), through the
// document model and the document file writer, so they always open in the
// program that was built with them. Usage: make_help_documents <folder>
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "math/Exponent.h"
#include "math/Fraction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>

namespace {

class Builder {
public:
    Builder() : document_(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)))
    {
        document_->getFlow()->setParent(document_.get());
    }

    EParagraph* add(EParFormat::ParKind kind, const QString& text = QString())
    {
        auto* p = new EParagraph(kind);
        document_->getFlow()->appendElement(p);
        if (!text.isEmpty())
            p->appendPlainText(text);
        return p;
    }
    EParagraph* math(EParFormat::ParKind kind, const QString& text)
    {
        EParagraph* p = add(kind);
        p->appendMathText(text);
        return p;
    }
    // A slide of the paragraphs added since the last call.
    void slide()
    {
        ESlide* s = slides_.addEmptySlide();
        const std::vector<EDocBlock*>& blocks = document_->getFlow()->getBlocks();
        for (size_t i = slideStart_; i < blocks.size(); ++i)
            if (blocks[i]->isParagraph())
                s->appendID(uint32_t(static_cast<EParagraph*>(blocks[i])->makeParagraphID()));
        slideStart_ = blocks.size();
    }
    void startSlides() { slideStart_ = document_->getFlow()->getBlocks().size(); }

    bool save(const QString& path)
    {
        EWebExportPrefs web;
        QString reason;
        if (TDocumentFile::save(path, document_.get(), slides_, web, &reason))
            return true;
        std::fprintf(stderr, "make_help_documents: %s: %s\n", qPrintable(path), qPrintable(reason));
        return false;
    }

private:
    std::unique_ptr<EDocument> document_;
    ESlideShow slides_;
    size_t slideStart_ = 0;
};

using K = EParFormat;

bool writeReadMe(const QString& path)
{
    Builder b;
    b.add(K::kTitle, QStringLiteral("Read Me First"));
    b.add(K::kText,
          QStringLiteral("Tarvolin is an editor for documents that mix text with mathematics laid out "
                         "as it is printed. This short tour names what to try first; the Gallery in "
                         "the Help menu shows one example of each feature."));
    b.add(K::kSection, QStringLiteral("Typing"));
    b.add(K::kText,
          QStringLiteral("Type text as in any editor. Paragraph kinds (title, section, heading, text, "
                         "lists, displayed mathematics, equations, code) are chosen in the Format menu."));
    b.add(K::kSection, QStringLiteral("Mathematics"));
    b.add(K::kText, QStringLiteral("The toolbar and the Math menu insert fractions, exponents, radicals, "
                                   "integrals, sums, matrices and more; each is edited in place."));
    b.math(K::kDisplayed, QStringLiteral("a+b=c"));
    b.add(K::kSection, QStringLiteral("Calculation"));
    b.add(K::kItemized, QStringLiteral("Choose an engine in the Calculation menu and start it."));
    b.add(K::kItemized, QStringLiteral("Select part of an equation: the status bar offers a rule."));
    b.add(K::kItemized,
          QStringLiteral("Shift+Return applies the first rule; the context menu lists the others."));
    b.add(K::kSection, QStringLiteral("Drawings, plots and slides"));
    b.add(K::kText,
          QStringLiteral("Drawings keep their shapes tied by constraints while you drag. Plots draw "
                         "expressions through the engine. Any paragraphs can be shown as slides: "
                         "select them and choose New Slide in the Slides menu, then Start Slide Show; "
                         "the arrow keys step and Escape ends the show."));
    b.add(K::kSection, QStringLiteral("Printing"));
    b.add(K::kText, QStringLiteral("Page Setup sets the margins, the page numbering and the font size; Print "
                                   "prints the document with page numbers, or writes it to a PDF file."));
    return b.save(path);
}

bool writeGallery(const QString& path)
{
    Builder b;
    b.add(K::kTitle, QStringLiteral("Gallery"));
    b.add(K::kText,
          QStringLiteral("One example of each feature. Start Slide Show in the Slides menu to see the "
                         "two slides this document carries."));
    b.add(K::kSection, QStringLiteral("Paragraph kinds"));
    b.add(K::kHeading, QStringLiteral("A heading"));
    b.add(K::kEnumeration, QStringLiteral("An enumerated item"));
    b.add(K::kSubEnumeration, QStringLiteral("A nested item"));
    b.add(K::kItemized, QStringLiteral("A bulleted item"));
    b.add(K::kCode, QStringLiteral("code keeps its spacing"));
    b.add(K::kSection, QStringLiteral("Mathematics"));
    b.startSlides();
    b.add(K::kHeading, QStringLiteral("A fraction"));
    EParagraph* fraction = b.add(K::kDisplayed);
    fraction->appendComponent(
        new Fraction(new ECompList(QStringLiteral("x+1")), new ECompList(QStringLiteral("2"))));
    b.slide();
    b.add(K::kHeading, QStringLiteral("An exponent and an equation"));
    EParagraph* power = b.math(K::kEquation, QStringLiteral("e"));
    power->appendComponent(new Exponent(new ECompList(QStringLiteral("x"))));
    b.slide();
    b.add(K::kSection, QStringLiteral("Slides"));
    b.add(K::kText, QStringLiteral("The two examples above are the slides of this document: Organize Slides "
                                   "shows them as pictures that can be reordered or deleted."));
    return b.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_help_documents <folder>\n");
        return 2;
    }
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.absolutePath()))
        return 1;
    const bool ok = writeReadMe(folder.filePath(QStringLiteral("Read Me First.tvdc")))
                    && writeGallery(folder.filePath(QStringLiteral("Gallery.tvdc")));
    return ok ? 0 : 1;
}
