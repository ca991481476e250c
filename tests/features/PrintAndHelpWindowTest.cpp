// The window's About box and Help documents: the About text names the version
// and points to Help without a person, company or web address; the help
// documents, written by the build through the document model, open as
// untitled copies in new windows, and a missing one gives a message.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "features/ESlideShow.h"

#include <QApplication>
#include <QMessageBox>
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
