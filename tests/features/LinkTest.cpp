// Links: what each target opens (web addresses at once, files and other
// schemes only after the user saw the full target, programs never), the
// stored body and the escaped anchor, and presses: a click opens, a release
// outside does nothing, Command-click edits, Shift-click selects.
#include "../edit/EditSupport.h"

#include "features/EFeatureCommands.h"
#include "features/ELink.h"
#include "features/ELinkOpener.h"
#include "features/ELinkTarget.h"
#include "features/LinkOptionsDialog.h"

#include "document/EHTMLWriter.h"
#include "document/TextStream.h"
#include "framework/TCommandIds.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace edittest;

TEST(LinkTarget, EachTargetOpensItsUrlAtOnceAfterAskingOrNever)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    // Each file gets the same script text, and notes.txt is still only confirmed, so the contents
    // do not decide. What differs is the name and the owner's execute permission.
    auto makeFile = [&](const QString& name, bool executable) {
        QFile f(base + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    };
    makeFile("run.sh", true);
    makeFile("notes.txt", false);
    makeFile("app.desktop", false);
    // In a URL, # and ? would start the fragment and the query. Here they belong to the file name
    // and must survive the conversion.
    makeFile("a b#c?.pdf", false);
    const QString notesUrl = QUrl::fromLocalFile(base + "/notes.txt").toString();

    struct Case {
        QString target;
        bool isFile;
        ELinkTarget::Decision decision;
        QString url; // empty: not checked
    } cases[] = {
        {"docs/index", false, ELinkTarget::kOpen, "http://docs/index"},
        {"http://example.org/a?b=c", false, ELinkTarget::kOpen, "http://example.org/a?b=c"},
        {"https://example.org/", false, ELinkTarget::kOpen, "https://example.org/"}, // https stays https
        {"mailto:someone@example.org", false, ELinkTarget::kOpen, "mailto:someone@example.org"},
        {"ftp://example.org/f", false, ELinkTarget::kConfirm, "ftp://example.org/f"},
        {"HTTP://example.org/", false, ELinkTarget::kConfirm, ""},
        {"javascript:alert(1)", false, ELinkTarget::kConfirm, ""},
        {"", false, ELinkTarget::kRefuse, ""},
        {"notes.txt", true, ELinkTarget::kConfirm, notesUrl},
        {base + "/notes.txt", true, ELinkTarget::kConfirm, notesUrl},
        {"a b#c?.pdf", true, ELinkTarget::kConfirm, QUrl::fromLocalFile(base + "/a b#c?.pdf").toString()},
        {"run.sh", true, ELinkTarget::kRefuse, ""},
        {"app.desktop", true, ELinkTarget::kRefuse, ""},
        {"", true, ELinkTarget::kRefuse, ""},
        // A file that is not there is refused with the reason, not handed on
        // to open nothing.
        {"missing.txt", true, ELinkTarget::kRefuse, ""},
        {base + "/gone/x.pdf", true, ELinkTarget::kRefuse, ""},
        // An address with a scheme is never a file, whatever the file flag.
        {"https://example.org/", true, ELinkTarget::kOpen, "https://example.org/"},
        {"http://example.org/a?b=c", true, ELinkTarget::kOpen, "http://example.org/a?b=c"},
        {"mailto:someone@example.org", true, ELinkTarget::kOpen, "mailto:someone@example.org"},
        {"ftp://example.org/f", true, ELinkTarget::kConfirm, "ftp://example.org/f"},
        {notesUrl, true, ELinkTarget::kConfirm, notesUrl},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the same target can occur once as a web link
        // and once as a file.
        SCOPED_TRACE(c.target.toStdString() + (c.isFile ? " (file)" : " (web)"));
        const ELinkTarget t = ELinkTarget::resolve(c.target, c.isFile, base);
        EXPECT_EQ(t.decision, c.decision);
        if (!c.url.isEmpty())
            EXPECT_EQ(t.url.toString(), c.url);
        if (c.decision != ELinkTarget::kOpen)
            EXPECT_FALSE(t.shown.isEmpty());                  // what the user is asked about, or why not
        // The single slash is what would remain if the address were joined to the base directory
        // and cleaned up as a path. A proper address has two, so it does not match.
        EXPECT_FALSE(t.shown.contains("https:/example.org")); // never the address as a path
    }
    // A file URL given as a web link is still a file: programs stay refused.
    EXPECT_EQ(ELinkTarget::resolve(QUrl::fromLocalFile(base + "/run.sh").toString(), false, base).decision,
              ELinkTarget::kRefuse);
    // Relative files of an untitled document are taken in the current
    // directory (where there is none of that name).
    EXPECT_TRUE(ELinkTarget::resolve("no-such-file.pdf", true, QString())
                    .shown.contains(QDir::current().absoluteFilePath("no-such-file.pdf")));
}

TEST(LinkForms, BodyTextAndAnchor)
{
    ELink link("Home", "index.html", false);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        // The inner block ends the writer's life before the buffer is read back.
        TOutStream out(&buffer);
        link.writeTo(&out);
        out.flush();
    }
    // The expected bytes are built by hand rather than with the stream classes, so a change of the
    // stored format shows even if reading and writing still agree with each other.
    QByteArray expected;
    // Lowest byte first: 10 becomes the bytes 10, 0, 0, 0.
    auto int32 = [&](int n) {
        for (int i = 0; i < 4; ++i)
            expected.append(char((n >> (8 * i)) & 0xff));
    };
    // Two bytes a character, the low one first, which is enough for the plain ASCII used here. The
    // length written before it counts characters, not bytes: "Home" has length 4 and takes 8
    // bytes.
    auto units = [&](const char* s) {
        for (const char* p = s; *p; ++p) {
            expected.append(*p);
            expected.append('\0');
        }
    };
    int32(4);
    units("Home");
    int32(10);
    units("index.html");
    // The last byte is the file flag, 0 for a web link. The body is then 4 + 8 + 4 + 20 + 1 = 37
    // bytes.
    expected.append('\0');
    EXPECT_EQ(buffer.data().mid(4), expected); // after the stream's version
    // Back to the very start, as the reader takes the stream's version first.
    buffer.seek(0);
    TInStream in(&buffer, true);
    ELink read;
    read.readFrom(&in);
    EXPECT_EQ(read.getDisplay(), "Home");
    EXPECT_EQ(read.getTarget(), "index.html");
    EXPECT_FALSE(read.isFile());

    TextStream text;
    link.writeToText(&text);
    EXPECT_EQ(text.getText(), "Home");

    EHTMLWriter html;
    link.writeHTML(&html);
    EXPECT_EQ(html.text(), QByteArray("<a href=\"index.html\">Home</a>"));
    EHTMLWriter hostile;
    // The target begins with a quote, which unescaped would end the href value and let the tag
    // after it stand as markup. The display text brings a tag of its own, so both fields are
    // tested.
    ELink("<b>x</b>", "\"><script>", false).writeHTML(&hostile);
    EXPECT_EQ(hostile.text().indexOf("<script>"), -1) << hostile.text().toStdString();
    EXPECT_EQ(hostile.text().indexOf("<b>"), -1) << hostile.text().toStdString();
}

namespace {

// Paragraph 0 reads "ab", the link, "cd". What the opener would do to the outside world is
// replaced by functions that record the call, so no test starts a browser or waits for a question.
class LinkView : public EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        EFeatureCommands::registerTable();
        // The result stands for whether the open worked; a test sets openWorks to false to see the
        // failure reported.
        ELinkOpener::setOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            return openWorks;
        });
        ELinkOpener::setConfirmer([this](QWidget*, const QString& target) {
            asked.push_back(target);
            return confirm;
        });
        ELinkOpener::setTeller([this](QWidget*, const QString& message) { told.push_back(message); });
        setParagraphs({{K::kText, "ab"}});
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        link = new ELink("Home", "example.org", false);
        par(0)->appendComponent(link);
        par(0)->appendPlainText("cd");
        // The components were added directly and not by an edit command, so the paragraph is told
        // of the change before the layout.
        par(0)->markChanged(true);
        layout();
    }
    void TearDown() override
    {
        // The three functions hold a pointer to this fixture and are stored outside it, so they
        // have to go before it is destroyed.
        ELinkOpener::setOpener(nullptr);
        ELinkOpener::setConfirmer(nullptr);
        ELinkOpener::setTeller(nullptr);
        EditView::TearDown();
    }
    void click(const QPoint& down, const QPoint& up, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(down), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(view.get(), &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(up), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(view.get(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(up), Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(view.get(), &release);
        layout();
    }
    // Worked out afresh on each call, so after a layout it follows the link to its new place. Call
    // it only when the layout is current.
    QPoint centre() const { return link->getCoreLocation().center(); }

    ELink* link = nullptr;
    std::vector<QString> opened, asked, told;
    bool openWorks = true;
    // Questions are declined unless a test says otherwise.
    bool confirm = false;
};

} // namespace

TEST_F(LinkView, AClickOpensAndAReleaseOutsideDoesNothing)
{
    click(centre(), centre());
    EXPECT_EQ(opened, std::vector<QString>({"http://example.org"}));
    // The press is on the link but the release 200 pixels below it, so the count of opened links
    // stays at 1. Opening is no edit either, hence the empty undo list.
    click(centre(), centre() + QPoint(0, 200));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(undo()->count(), 0);

    openWorks = false; // a failed open says so
    click(centre(), centre());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains("http://example.org"));
}

TEST_F(LinkView, AFileLinkAsksFirstWithTheFullTarget)
{
    QTemporaryDir dir;
    // An empty file is enough, but it has to exist: a missing one would be refused before any
    // question is asked.
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    link->setFields("File", dir.filePath("a.txt"), true);
    layout();
    click(centre(), centre());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], dir.filePath("a.txt"));
    EXPECT_TRUE(opened.empty()); // declined
    confirm = true;
    // With the question now answered yes, the same click opens the target, as a file URL and not
    // as the bare path that was shown to the user.
    click(centre(), centre());
    EXPECT_EQ(opened, std::vector<QString>({QUrl::fromLocalFile(dir.filePath("a.txt")).toString()}));
}

TEST_F(LinkView, CommandClickEditsTheLinkAndMarksTheDocumentChanged)
{
    doc()->setModified(false);
    // Queued first, because the click below stays inside the dialog until this has filled in the
    // fields and accepted it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        EXPECT_EQ(dialog->findChild<QLineEdit*>("linkEdit")->text(), "example.org");
        dialog->findChild<QLineEdit*>("linkEdit")->setText("https://example.org/new");
        dialog->findChild<QLineEdit*>("displayEdit")->setText("A much longer text");
        dialog->accept();
    });
    // Taken before the edit, to show later that the longer text has widened the link.
    const int width = link->getCoreWidth();
    // Qt reports the Command key of macOS as the Control modifier.
    click(centre(), centre(), Qt::ControlModifier);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(link->getTarget(), "https://example.org/new");
    EXPECT_FALSE(link->isFile()); // the box stays ticked: a web link
    EXPECT_TRUE(doc()->isModified());
    EXPECT_GT(link->getCoreWidth(), width); // laid out again
}

TEST_F(LinkView, AnEmptyTargetCannotBeAccepted)
{
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Spaces alone count as empty. The display text is filled in, so only the target can be
        // the cause of the refusal.
        dialog->findChild<QLineEdit*>("linkEdit")->setText("   ");
        dialog->findChild<QLineEdit*>("displayEdit")->setText("x");
        dialog->accept(); // what the OK button would do, were it on
        // A refused accept leaves the dialog open, and without this reject its modal loop would
        // never end and the test would hang.
        if (dialog->isVisible())
            dialog->reject();
    });
    EXPECT_EQ(ELink::doCreationDialog(nullptr), nullptr);
}

TEST_F(LinkView, ShiftClickSelectsInsteadOfOpening)
{
    // The caret at the start of the paragraph gives the Shift-click a place to extend from.
    caret(0, 0);
    click(centre(), centre(), Qt::ShiftModifier);
    EXPECT_TRUE(opened.empty());
    ASSERT_NE(selection(), nullptr);
    EXPECT_TRUE(selection()->isExtended());
}

TEST_F(LinkView, AnAddressIsOpenedAsSuchAlsoWithTheFileFlag)
{
    link->setFields("Example", "https://example.org/", true);
    layout();
    click(centre(), centre());
    EXPECT_TRUE(asked.empty()); // not a file to confirm
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(opened, std::vector<QString>({"https://example.org/"}));
}

TEST_F(LinkView, AMissingFileIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    link->setFields("File", dir.filePath("not-there.pdf"), true);
    layout();
    click(centre(), centre());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(opened.empty());
    // One message and no question: a missing file is turned down before the user is asked about
    // it.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains(dir.filePath("not-there.pdf")));
}

// A link whose display text is empty shows its address, as wide as the
// address written as display text, and opens on a click there.
TEST_F(LinkView, ALinkWithoutDisplayTextShowsItsAddress)
{
    // First the address is given as the display text to get the width to expect, then the display
    // text is emptied and the two are compared.
    link->setFields("example.org/page", "example.org/page", false);
    layout();
    const int written = link->getCoreWidth();
    link->setFields("", "example.org/page", false);
    layout();
    EXPECT_EQ(link->getCoreWidth(), written);
    // Equal widths alone would also hold if both were nearly nothing.
    EXPECT_GT(link->getCoreWidth(), 20);
    click(centre(), centre());
    EXPECT_EQ(opened, std::vector<QString>({"http://example.org/page"}));
}

namespace {

// The widget a Tab from the given one leads to: the next in the focus chain
// that takes the focus by Tab.
QWidget* nextTabStop(QWidget* from)
{
    // The focus chain is a ring, so the walk ends when it is back at its start. The test uses
    // isHidden because the dialog is never shown, and isVisible would be false for all its
    // widgets.
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden())
            return w;
    return from;
}

} // namespace

TEST(LinkDialog, TabLeadsFromTheAddressToTheDisplayText)
{
    LinkOptionsDialog dialog(nullptr);
    auto* address = dialog.findChild<QLineEdit*>("linkEdit");
    auto* display = dialog.findChild<QLineEdit*>("displayEdit");
    auto* box = dialog.findChild<QCheckBox*>("fileOption");
    ASSERT_TRUE(address && display && box);
    EXPECT_EQ(nextTabStop(address), display);
    EXPECT_EQ(nextTabStop(display), box);
}
