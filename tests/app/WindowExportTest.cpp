// The main window's LaTeX and HTML exports driven on a real window: the file
// dialog's caption, proposal and filter, the files written, and the message
// for a file that cannot be written. Dialogs are answered by scripted prompts.
#include "AppTestDoubles.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "export/EWebService.h"
#include "export/WebDocumentDialog.h"
#include "features/ESlideShow.h"
#include "tests/export/FakeWebService.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using K = EParFormat::ParKind;

namespace {

class ExportPrompts : public QTarvolinWindowPrompts {
public:
    QString saveFileName(QWidget*, const QString& caption, const QString& proposed,
                         const QString& filter) override
    {
        asked.push_back(caption + "|" + proposed + "|" + filter);
        return answer;
    }
    void warning(QWidget*, const QString&, const QString& text) override { warnings.push_back(text); }

    QString answer;
    std::vector<QString> asked;
    std::vector<QString> warnings;
};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WindowExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        ASSERT_TRUE(dir_.isValid());
        QTarvolinWindowPrompts::install(&prompts_);
        window_ = std::make_unique<QTarvolinWindow>();
        auto* d = new EDocument(QStringLiteral("Words & more"));
        auto* item = new EParagraph(K::kItemized);
        item->appendPlainText(QStringLiteral("an item"));
        d->getFlow()->appendElement(item);
        window_->getView()->replaceDocument(std::unique_ptr<EDocument>(d), std::make_unique<ESlideShow>(),
                                            std::make_unique<EWebExportPrefs>());
    }
    void TearDown() override { QTarvolinWindowPrompts::install(nullptr); }

    QTemporaryDir dir_;
    ExportPrompts prompts_;
    std::unique_ptr<QTarvolinWindow> window_;
};

} // namespace

TEST_F(WindowExport, LaTeXAndHTMLAreWrittenToTheChosenFiles)
{
    const QString folder = window_->getCurrentDirectory();
    prompts_.answer = dir_.filePath("notes.tex");
    window_->exportTeX();
    prompts_.answer = dir_.filePath("notes.html");
    window_->exportHTML();
    ASSERT_EQ(prompts_.asked.size(), 2u);
    EXPECT_EQ(prompts_.asked[0], "Export to LaTeX|" + folder + "/untitled.tex|TeX Files (*.tex)");
    EXPECT_EQ(prompts_.asked[1], "Export to HTML|" + folder + "/untitled.html|HTML Files (*.html)");
    EXPECT_TRUE(prompts_.warnings.empty());

    const QByteArray tex = bytesOf(dir_.filePath("notes.tex"));
    EXPECT_TRUE(tex.startsWith("\\documentclass{article}\n")) << tex.toStdString();
    EXPECT_TRUE(tex.contains("Words \\& more")) << tex.toStdString();
    EXPECT_TRUE(tex.endsWith("\\end{itemize}\n\\end{document}")) << tex.toStdString();
    const QByteArray html = bytesOf(dir_.filePath("notes.html"));
    EXPECT_TRUE(html.contains("<title>untitled</title>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<p>Words &amp; more</p>")) << html.toStdString();
    EXPECT_TRUE(html.endsWith("</ul>\n</div>\n</body>\n</html>")) << html.toStdString();
}

TEST_F(WindowExport, CancelledDialogWritesNothingAndUnwritableFilesAreReported)
{
    prompts_.answer.clear();
    window_->exportTeX();
    EXPECT_TRUE(prompts_.warnings.empty());
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());

    const QString blocked = dir_.filePath("no/such/folder/out.tex");
    prompts_.answer = blocked;
    window_->exportTeX();
    ASSERT_EQ(prompts_.warnings.size(), 1u);
    EXPECT_TRUE(prompts_.warnings[0].startsWith("Cannot write file " + blocked + ":\n"))
        << prompts_.warnings[0].toStdString();
    EXPECT_TRUE(prompts_.warnings[0].endsWith(".")) << prompts_.warnings[0].toStdString();
}

TEST_F(WindowExport, WebExportFillsDefaultsPublishesAndKeepsAcceptedPreferences)
{
    webtest::FakeWebService service;
    EWebService::forgetAllTokens();
    WebDocumentDialog::setLoginRunner([](QNetworkAccessManager*, const QString& server, QWidget*) {
        EWebService::setToken(server, "T0K");
        return true;
    });
    // The options dialog is answered as a user would: the defaults are
    // shown, the server is pointed at the fake service, OK is pressed.
    QString shownServer, shownPath;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<WebDocumentDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownServer = dialog->serverEdit()->text();
        shownPath = dialog->pathEdit()->text();
        dialog->serverEdit()->setText(service.url());
        dialog->validate();
    });
    window_->exportJSON();
    EXPECT_EQ(shownServer, "http://127.0.0.1:8080");
    EXPECT_EQ(shownPath, "untitled");
    EXPECT_EQ(window_->getView()->getWebExportPrefs().server, service.url());
    EXPECT_TRUE(window_->isWindowModified()) << "accepted preferences mark the document changed";
    // The requests go out from the network's own thread: wait by the clock,
    // not by turns of the event loop, which a busy machine runs through fast.
    testsupport::waitFor([&] { return service.count("/api/articles") > 0; }, 60000);
    EXPECT_EQ(service.count("/api/articles"), 1);
    testsupport::waitFor([&] { return !window_->statusBar()->currentMessage().isEmpty(); }, 60000);
    EXPECT_EQ(window_->statusBar()->currentMessage(),
              "The document was published at " + service.url() + "/untitled.");
    EXPECT_TRUE(prompts_.warnings.empty());
    WebDocumentDialog::setLoginRunner(nullptr);
    EWebService::forgetAllTokens();
}

namespace {

// The progress dialog of the window's running publication, or null.
QProgressDialog* runningPublication(QTarvolinWindow* window)
{
    for (auto* progress : window->findChildren<QProgressDialog*>(QString(), Qt::FindDirectChildrenOnly))
        if (progress->isVisible())
            return progress;
    return nullptr;
}

// Answers the web document dialog once it shows: the server is pointed at
// the given address and OK is pressed.
void answerWebDialog(const QString& server)
{
    QTimer::singleShot(0, [server] {
        auto* dialog = qobject_cast<WebDocumentDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->serverEdit()->setText(server);
        dialog->validate();
    });
}

} // namespace

// While an upload waits for a slow server the window shows the publication's
// progress in a window-modal dialog with a Cancel button; a second publish
// asked for meanwhile starts nothing (no dialog, no second task) and brings
// the progress forward. Cancel ends the publication without an article and
// without an error box. A publication that succeeds says so in a message
// that holds the published page's address, and in the status bar.
TEST_F(WindowExport, WebPublishingShowsProgressOneAtATimeCancelsAndTellsTheAddress)
{
    webtest::FakeWebService service;
    EWebService::forgetAllTokens();
    EWebService::setToken(service.url(), "T0K");
    service.script = [](const webtest::Request& r, int i) {
        webtest::Response response = webtest::FakeWebService::defaultAnswer(r, i);
        response.silent = r.path == "/api/equations";
        return response;
    };
    auto* equation = new EParagraph(K::kDisplayed);
    equation->appendMathText(QStringLiteral("x+1"));
    window_->getView()->getDocument()->getFlow()->appendElement(equation);

    answerWebDialog(service.url());
    window_->exportJSON();
    QPointer<QProgressDialog> progress = runningPublication(window_.get());
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(testsupport::waitFor([&] { return service.count("/api/equations") == 1; }, 60000));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return progress->labelText().contains("equations and pictures: 0 of 1"); }, 60000))
        << progress->labelText().toStdString();
    EXPECT_EQ(progress->maximum(), 2) << "the upload and the article";

    // A second publish while the first runs.
    int dialogsShown = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<WebDocumentDialog*>(QApplication::activeModalWidget())) {
            ++dialogsShown;
            dialog->reject();
        }
    });
    watch.start(5);
    // A dialog would run its own event loop, and the watch would end it.
    window_->exportJSON();
    watch.stop();
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(runningPublication(window_.get()), progress);
    EXPECT_EQ(service.count("/api/equations"), 1);

    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return !runningPublication(window_.get()); }, 60000));
    EXPECT_TRUE(!progress || !progress->isVisible());
    EXPECT_EQ(window_->statusBar()->currentMessage(), "Publishing was cancelled; the article was not sent.");
    EXPECT_TRUE(prompts_.warnings.empty()) << "a cancel is no error";
    EXPECT_EQ(service.count("/api/articles"), 0);

    // The next publication runs to its end.
    service.script = nullptr;
    answerWebDialog(service.url());
    window_->exportJSON();
    QMessageBox* published = nullptr;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            published = window_->findChild<QMessageBox*>(QStringLiteral("publishedMessage"));
            return published && published->isVisible();
        },
        60000));
    const QString address = service.url() + "/untitled";
    EXPECT_TRUE(published->text().contains(address)) << published->text().toStdString();
    EXPECT_TRUE(published->textInteractionFlags() & Qt::TextSelectableByMouse) << "the address can be copied";
    EXPECT_TRUE(window_->statusBar()->currentMessage().contains(address));
    EXPECT_EQ(service.count("/api/articles"), 1);
    EXPECT_EQ(runningPublication(window_.get()), nullptr);
    EXPECT_TRUE(prompts_.warnings.empty());
    published->close();
    EWebService::forgetAllTokens();
}
