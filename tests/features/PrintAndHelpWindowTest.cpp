// The window's print command, About box and Help documents: print shows the
// print dialog and prints without changing the document; the About text
// names the version and points to Help without a person, company or web
// address; the help documents, written by the build through the document
// model, open as untitled copies in new windows, and a missing one gives a
// message; every menu and menu command they name is one the window has.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "tests/support/RequiredProgram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class RecordingPrompts : public QTarvolinWindowPrompts {
public:
    void warning(QWidget*, const QString&, const QString& text) override { warnings.push_back(text); }
    std::vector<QString> warnings;
};

struct PromptsScope {
    explicit PromptsScope(QTarvolinWindowPrompts* p) { QTarvolinWindowPrompts::install(p); }
    ~PromptsScope() { QTarvolinWindowPrompts::install(nullptr); }
};

} // namespace

TEST(HelpMenu, AboutNamesTheVersionAndPointsToHelpOnly)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    QString title, text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    window.about();
    EXPECT_EQ(title, QStringLiteral("About Tarvolin"));
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Tarvolin Version 3.2.3, September 2021"));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Help")));
    for (const char* address : {"http", "www", "@", ".com", ".org"})
        EXPECT_FALSE(text.contains(QLatin1String(address))) << address;
}

TEST(HelpMenu, HelpDocumentsOpenAsUntitledCopiesAndAMissingOneIsReported)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    RecordingPrompts prompts;
    PromptsScope scope(&prompts);
    QTarvolinWindow window;

    struct Case {
        const char* name;
        const char* firstParagraph;
        int slides;
    };
    const Case cases[] = {{"Read Me First.tvdc", "Read Me First", 0}, {"Gallery.tvdc", "Gallery", 2}};
    for (const Case& c : cases) {
        std::unique_ptr<QTarvolinWindow> opened(window.openHelpDocument(QString::fromLatin1(c.name)));
        ASSERT_NE(opened, nullptr) << c.name << " (written by make_help_documents when the editor is built)";
        EXPECT_TRUE(opened->getCurrentFile().isEmpty()) << "an untitled copy";
        EDocument* d = opened->getView()->getDocument();
        EXPECT_FALSE(d->isModified());
        const std::vector<EDocBlock*>& blocks = d->getFlow()->getBlocks();
        ASSERT_GT(blocks.size(), 5u);
        EXPECT_EQ(static_cast<EParagraph*>(blocks[0])->stringForm(), QString::fromLatin1(c.firstParagraph));
        EXPECT_EQ(opened->getView()->getSlideShow().getSlideCount(), c.slides);
    }
    EXPECT_TRUE(prompts.warnings.empty());

    EXPECT_EQ(window.openHelpDocument(QStringLiteral("No Such Guide.tvdc")), nullptr);
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_TRUE(prompts.warnings[0].contains(QStringLiteral("No Such Guide.tvdc")));
}

// Print shows the print dialog over the window. Cancelled, nothing is
// printed; accepted, the pages go to the dialog's printer (a PDF file here, on
// an A4 page narrower than the stored width), and a saved plain document is
// still unmodified afterwards: printing changes nothing the user would save.
TEST(PrintMenu, PrintShowsTheDialogAndLeavesASavedDocumentUnmodified)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    RecordingPrompts prompts;
    PromptsScope scope(&prompts);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        QTarvolinWindow window;
        window.getView()->replaceDocument(
            std::make_unique<EDocument>(QStringLiteral("A plain note\nwith a second line")),
            std::make_unique<ESlideShow>(), std::make_unique<EWebExportPrefs>());
        const QString saved = dir.filePath(QStringLiteral("note%1.tvdc").arg(accept));
        ASSERT_TRUE(window.saveFile(saved));
        EDocument* d = window.getView()->getDocument();
        ASSERT_FALSE(d->isModified());
        ASSERT_FALSE(window.isWindowModified());
        const int width = d->getPrintableWidth();
        const QString pdf = dir.filePath(QStringLiteral("note%1.pdf").arg(accept));

        bool dialogShown = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogShown = true;
            answer.stop();
            if (!accept) {
                dialog->reject();
                return;
            }
            // Ended without the dialog's own set-up of a real printer: the
            // pages go to a file whatever printer the machine offers.
            QPrinter* printer = dialog->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            printer->setPageSize(QPageSize(QPageSize::A4));
            dialog->done(QDialog::Accepted);
        });
        answer.start(10);
        window.print();
        answer.stop();

        EXPECT_TRUE(dialogShown);
        EXPECT_TRUE(prompts.warnings.empty());
        EXPECT_EQ(QFile::exists(pdf), accept);
        if (accept) {
            QString pdftotext;
            ASSERT_TRUE(
                testsupport::requireProgram(QStringLiteral("pdftotext"), "poppler-utils", &pdftotext));
            QProcess text;
            text.start(pdftotext, {pdf, QStringLiteral("-")});
            ASSERT_TRUE(text.waitForFinished(60000));
            EXPECT_TRUE(text.readAllStandardOutput().contains("with a second line"));
        }
        EXPECT_FALSE(d->isModified());
        EXPECT_FALSE(window.isWindowModified()) << "no * in the title";
        EXPECT_TRUE(window.isCloseAllowed()) << "closing asks nothing";
        EXPECT_EQ(d->getPrintableWidth(), width) << "the screen keeps its page width";
    }
}

namespace {

// A menu or action text as a reader sees it: no mnemonic, no dots.
QString shown(QString text)
{
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text.trimmed();
}

QMenu* menuTitled(QMenuBar* bar, const QString& title)
{
    for (QAction* a : bar->actions())
        if (a->menu() && shown(a->text()) == title)
            return a->menu();
    return nullptr;
}

// The command "Menu > Submenu > Command" leads to in the window's menus (a
// menu's own action for "Menu" alone), or null.
QAction* actionAt(QMenuBar* bar, const QStringList& path)
{
    QMenu* menu = menuTitled(bar, path[0]);
    QAction* found = menu ? menu->menuAction() : nullptr;
    for (int i = 1; menu && i < path.size(); ++i) {
        found = nullptr;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && shown(a->text()) == path[i])
                found = a;
        if (!found)
            return nullptr;
        if (i + 1 < path.size())
            menu = found->menu();
    }
    return menu ? found : nullptr;
}

// Whether "Menu > Submenu > Command" leads somewhere in the window's menus.
bool pathExists(QMenuBar* bar, const QStringList& path)
{
    return actionAt(bar, path) != nullptr;
}

// The paragraphs of the help documents and the text of the rule pages beside
// them, without their tags.
QStringList helpTexts(QTarvolinWindow& window)
{
    QStringList texts;
    for (const char* name : {"Read Me First.tvdc", "Gallery.tvdc"}) {
        std::unique_ptr<QTarvolinWindow> opened(window.openHelpDocument(QString::fromLatin1(name)));
        EXPECT_NE(opened, nullptr) << name;
        if (!opened)
            continue;
        for (EDocBlock* block : opened->getView()->getDocument()->getFlow()->getBlocks())
            if (block->isParagraph())
                texts << static_cast<EParagraph*>(block)->stringForm();
    }
    const QDir pages(QCoreApplication::applicationDirPath() + QStringLiteral("/Documentation"));
    for (const QString& page : pages.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(pages.filePath(page));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(page);
        texts << QString::fromUtf8(file.readAll()).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    }
    return texts;
}

const QString kCommandWords = QStringLiteral("[A-Z0-9][\\w-]*(?: [A-Z0-9][\\w-]*)*");
// A command as the help names it, with the menus that lead to it:
// "Slides > New Slide".
const QString kMenuCommandPath =
    kCommandWords + QStringLiteral("(?: > ") + kCommandWords + QStringLiteral(")+");

} // namespace

// The help documents name menus as "the Format menu" and commands as
// "Slides > New Slide"; a renamed or invented menu or command (a "Math menu"
// that the menu bar does not have) leaves a reader looking for nothing.
TEST(HelpMenu, EveryMenuAndCommandTheHelpDocumentsNameExists)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    RecordingPrompts prompts;
    PromptsScope scope(&prompts);
    QTarvolinWindow window;
    QMenuBar* bar = window.menuBar();

    const QStringList texts = helpTexts(window);

    const QRegularExpression menuName(QStringLiteral("\\b([A-Z][A-Za-z]*) menu\\b"));
    const QRegularExpression commandPath(kMenuCommandPath);
    int named = 0;
    for (const QString& text : texts) {
        for (auto m = menuName.globalMatch(text); m.hasNext();) {
            const QString title = m.next().captured(1);
            EXPECT_NE(menuTitled(bar, title), nullptr) << "the " << qPrintable(title) << " menu";
            ++named;
        }
        for (auto m = commandPath.globalMatch(text); m.hasNext();) {
            const QString path = m.next().captured(0);
            EXPECT_TRUE(pathExists(bar, path.split(QStringLiteral(" > ")))) << qPrintable(path);
            ++named;
        }
    }
    EXPECT_GT(named, 10) << "the tour names the menus it speaks of";
    EXPECT_TRUE(prompts.warnings.empty());
}

// A command the help names with its key, "Format > Paragraph (Ctrl+F3)", has
// that key in the window: a reader pressing it gets what the help says.
TEST(HelpMenu, EveryShortcutTheHelpDocumentsNameIsTheCommandsOwn)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    RecordingPrompts prompts;
    PromptsScope scope(&prompts);
    QTarvolinWindow window;
    QMenuBar* bar = window.menuBar();
    const QRegularExpression withKey(kMenuCommandPath
                                     + QStringLiteral(" \\(((?:Ctrl|Shift|Alt|Meta)\\+[^)\\s]+)\\)"));
    int named = 0;
    for (const QString& text : helpTexts(window)) {
        for (auto m = withKey.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            QString path = match.captured(0);
            path.truncate(path.lastIndexOf(QStringLiteral(" (")));
            QAction* action = actionAt(bar, path.split(QStringLiteral(" > ")));
            ASSERT_NE(action, nullptr) << qPrintable(path);
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText).toStdString(),
                      match.captured(1).toStdString())
                << qPrintable(path);
            ++named;
        }
    }
    EXPECT_GT(named, 0) << "the tour names the key that makes a paragraph text";
    EXPECT_TRUE(prompts.warnings.empty());
}

// A help document opened in a window of the size the program opens with, at
// its own magnification, fits that window: nothing is cut at the right edge
// and no sideways scrolling is needed to read it.
TEST(HelpMenu, HelpDocumentsFitTheWindowTheProgramOpensWith)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    RecordingPrompts prompts;
    PromptsScope scope(&prompts);
    QTarvolinWindow window;
    for (const char* name : {"Read Me First.tvdc", "Gallery.tvdc"}) {
        std::unique_ptr<QTarvolinWindow> opened(window.openHelpDocument(QString::fromLatin1(name)));
        ASSERT_NE(opened, nullptr) << name;
        opened->show();
        QCoreApplication::processEvents();
        opened->getView()->grab(); // a paint lays the document out
        QCoreApplication::processEvents();
        auto* area = qobject_cast<QScrollArea*>(opened->centralWidget());
        ASSERT_NE(area, nullptr);
        EXPECT_LE(opened->getView()->getDocument()->layoutSize().width(), area->viewport()->width()) << name;
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << name;
    }
}
