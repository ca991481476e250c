// Plots: layout of the picture over the lists, list navigation and the list
// commands with undo, storage, and the image hand-over with a fake engine
// that writes each request's image itself (two plots at once, a plot deleted
// before the answer, a missing or empty image).
#include "../edit/EditSupport.h"
#include "../support/MessageBoxes.h"
#include "../support/WaitFor.h"

#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"
#include "document/ECompList.h"
#include "document/EStructComp.h"
#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "features/EFeatureCommands.h"
#include "features/EPlotPictureSelection.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <limits>

using namespace edittest;

namespace {

QPixmap filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// An engine that only keeps what it is asked to plot and forgets a plot
// that goes, as every engine must.
class PlotGateway : public GGateway {
public:
    struct Asked {
        GPlotTarget* plot;
        E2dPlotSettings settings;
        int expressions;
        QString imagePath; // a fresh file per request
    };
    bool open(TView* view) override
    {
        setWidget(view);
        setOpened(true);
        return true;
    }
    void close() override { setOpened(false); }
    QString engineName() const override { return QStringLiteral("PlotFake"); }
    void do2dPlot(GPlotTarget* plot, E2dPlotSettings* settings, ScriptList* expressions) override
    {
        const QString path = folder.filePath(QStringLiteral("plot-%1.png").arg(asked.size()));
        asked.push_back({plot, *settings, expressions ? expressions->cellCount() : -1, path});
        if (expressions)
            expressions->free();
    }
    void forgetPlotter(GPlotTarget* plot) override
    {
        for (Asked& a : asked)
            if (a.plot == plot)
                a.plot = nullptr;
    }
    // The answer of request i, as the engine gives it on the GUI thread;
    // back once the plot has taken or refused the picture.
    void answer(size_t i)
    {
        auto* plot = dynamic_cast<EPlotter*>(asked.at(i).plot);
        if (!plot)
            return;
        plot->replotComplete(asked[i].imagePath, getWidget());
        EXPECT_TRUE(testsupport::waitFor([plot] { return !plot->isReadingPicture(); }));
    }
    std::vector<Asked> asked;
    QTemporaryDir folder;
};

// The fake engine, of the given kind, made current and open.
template <class Fake = PlotGateway>
Fake* installPlotGateway(TView* view)
{
    GGateway::registerEngine("PlotFake", [] { return new Fake; });
    GGateway::setEngine("PlotFake");
    auto* gateway = static_cast<Fake*>(GGateway::getInstance());
    gateway->open(view);
    return gateway;
}

// The engine's side of the hand-over: the image written where the request
// says, answered later on the GUI thread.
void writeImage(const QString& path, QColor colour)
{
    ASSERT_TRUE(filled(20, 10, colour).save(path, "PNG"));
}

void answerNextDialog(const std::vector<std::pair<const char*, const char*>>& fields, bool accept)
{
    QTimer::singleShot(0, [fields, accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (const auto& f : fields)
            if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(f.first)))
                edit->setText(QString::fromLatin1(f.second));
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

} // namespace

TEST(PlotLayout, ThePictureTakesItsShareOfTheWidthAboveTheLists)
{
    docmodel::startModel();
    struct Case {
        const char* name;
        int w, h, usable;
        float scale;
        int shownW, shownH;
    } cases[] = {
        {"640x480 at 90% of 500", 640, 480, 500, 90.0f, 450, 337},
        {"500x300 at 90% of 500", 500, 300, 500, 90.0f, 450, 270},
        {"full width", 605, 454, 300, 100.0f, 300, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        E2dPlotter plot(E2dPlotSettings(), filled(c.w, c.h, Qt::red), c.scale);
        plot.addExpression(new ECompList(QStringLiteral("x")));
        plot.addExpression(new ECompList());
        docmodel::ImageContext context;
        context.g()->setLeftEdge(0);
        context.g()->setRightEdge(c.usable);
        plot.computeLayout(context.g());
        plot.setBasepoint(QPoint(10, 500));
        const QRect r = plot.getPictureRect();
        EXPECT_EQ(r.size(), QSize(c.shownW, c.shownH));
        // Centred, and standing a spacing above the first list's box.
        EXPECT_EQ(r.left() - 10, (plot.getCoreWidth() - c.shownW) / 2);
        ECompList* first = plot.getComponentList(0);
        EXPECT_LT(r.bottom(), first->getBasepoint().y() + first->getAscent());
        EXPECT_GT(r.top(), 500 + plot.getAscent());
        // Every list spans the plot's width; the second stands below the first.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(plot.getComponentList(i)->getWidth(),
                      plot.getCoreWidth()
                          - (plot.getCoreWidth() - plot.getComponentList(i)->getCoreWidth()) % 2);
        EXPECT_GT(plot.getComponentList(1)->getBasepoint().y(), first->getBasepoint().y());
    }
}

TEST(PlotLists, NavigationWrapsAtNeitherEndAndAPlotKeepsOneList)
{
    E3dPlotter plot(3);
    ECompList* a = plot.getComponentList(0);
    ECompList* b = plot.getComponentList(1);
    ECompList* c = plot.getComponentList(2);
    EXPECT_EQ(plot.before(nullptr), c);
    EXPECT_EQ(plot.after(nullptr), a);
    EXPECT_EQ(plot.after(c), nullptr);
    EXPECT_EQ(plot.before(a), nullptr);
    EXPECT_EQ(plot.after(a), b);
    EXPECT_EQ(plot.before(c), b);
    ECompList stranger;
    EXPECT_EQ(plot.after(&stranger), nullptr);
    EXPECT_EQ(plot.getIndexOfList(&stranger), -1);

    std::unique_ptr<ECompList> last(plot.removeExpression());
    std::unique_ptr<ECompList> second(plot.removeExpression());
    EXPECT_EQ(last.get(), c);
    EXPECT_EQ(second.get(), b);
    EXPECT_EQ(plot.removeExpression(), nullptr); // the last list stays
    EXPECT_EQ(plot.getComponentListCount(), 1);
    EXPECT_FALSE(plot.respondsToCommand(CommandId::RemovePlotExpression));
}

TEST(PlotStorage, ABodyKeepsEverythingAndACountBelowOneReadsAsOneList)
{
    docmodel::startModel();
    E2dPlotSettings settings;
    settings.xVar = "t";
    settings.xMin = " -1";
    settings.yMax = "2.5";
    E2dPlotter plot(settings, filled(30, 20, Qt::green), 42.5f);
    plot.addExpression(new ECompList(QStringLiteral("sin(t)")));
    plot.addExpression(new ECompList());
    plot.addExpression(new ECompList(QStringLiteral("t")));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        plot.writeTo(&out);
        out.flush();
    }
    buffer.seek(0);
    TInStream in(&buffer, true);
    E2dPlotter read;
    read.readFrom(&in);
    EXPECT_EQ(read.getScale(), 42.5f);
    EXPECT_EQ(read.settings().xVar, "t");
    EXPECT_EQ(read.settings().xMin, " -1");
    EXPECT_EQ(read.settings().yMax, "2.5");
    EXPECT_TRUE(read.settings().yVar.isEmpty());
    EXPECT_EQ(read.getPixmap().size(), QSize(30, 20));
    ASSERT_EQ(read.getComponentListCount(), 3);
    EXPECT_EQ(read.getComponentList(0)->stringForm(), "sin(t)");
    EXPECT_EQ(read.getComponentList(1)->getCount(), 0);
    EXPECT_EQ(read.getComponentList(2)->stringForm(), "t");

    for (short count : {short(0), short(-3)}) {
        QBuffer damaged;
        damaged.open(QIODevice::ReadWrite);
        {
            TOutStream out(&damaged);
            out.writeFloat(90.0f);
            for (int i = 0; i < 9; ++i)
                out.writeQString(QString());
            out.writePixmap(QPixmap());
            out.writeShort(count);
            out.flush();
        }
        damaged.seek(0);
        TInStream din(&damaged, true);
        E3dPlotter d;
        d.readFrom(&din);
        EXPECT_EQ(d.getComponentListCount(), 1) << count;
        EXPECT_FALSE(d.getPixmap().isNull()); // the default picture until computed
    }
}

TEST(PlotStorage, AScaleThatIsNoShareOfTheWidthReadsAsTheDefault)
{
    docmodel::startModel();
    const struct {
        float stored;
        float read;
    } cases[] = {
        {42.5f, 42.5f},
        {100.0f, 100.0f},
        {0.0f, 90.0f},
        {-5.0f, 90.0f},
        {1e20f, 90.0f},
        {std::numeric_limits<float>::infinity(), 90.0f},
        {std::numeric_limits<float>::quiet_NaN(), 90.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        {
            TOutStream out(&buffer);
            out.writeFloat(c.stored);
            for (int i = 0; i < 6; ++i)
                out.writeQString(QString());
            out.writePixmap(filled(40, 30, Qt::blue));
            out.writeShort(0);
            out.flush();
        }
        buffer.seek(0);
        TInStream in(&buffer, true);
        E2dPlotter plot;
        plot.readFrom(&in);
        EXPECT_EQ(plot.getScale(), c.read);
        docmodel::ImageContext context;
        context.g()->setLeftEdge(0);
        context.g()->setRightEdge(400);
        plot.computeLayout(context.g());
        EXPECT_GT(plot.getPictureRect().width(), 0);
        EXPECT_LE(plot.getPictureRect().width(), 400);
    }
}

namespace {

class PlotView : public EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        ScriptNode::init();
        EFeatureCommands::registerTable();
        setParagraphs({{K::kDisplayed, ""}});
    }
    void TearDown() override
    {
        GGateway::setEngine(QStringLiteral("None"));
        GGateway::registerEngine("PlotFake", nullptr);
        EditView::TearDown();
    }
    // Inserts a plot through the menu command; the caret is in its list.
    E2dPlotter* insertPlot()
    {
        command(CommandId::Plot2d);
        for (int i = 0; i < par(0)->getCount(); ++i)
            if (auto* plot = dynamic_cast<E2dPlotter*>(par(0)->getElement(i)))
                return plot;
        return nullptr;
    }
    void caretInList(EPlotter* plot, int i)
    {
        ECompList* list = plot->getComponentList(i);
        view->setSelection(list->positionToInsertion(list->getCount()), true);
    }
    ECompList* caretList() const
    {
        return selection() ? dynamic_cast<ECompList*>(selection()->getContainer()) : nullptr;
    }
};

} // namespace

TEST_F(PlotView, ANewPlotShowsTheSamplePictureWithTheCaretInItsList)
{
    E2dPlotter* plot = insertPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->getPixmap().size(), QSize(500, 300));
    EXPECT_EQ(plot->getScale(), 90.0f);
    ASSERT_EQ(plot->getComponentListCount(), 1);
    EXPECT_EQ(caretList(), plot->getComponentList(0));
    type("x");
    EXPECT_EQ(plot->getComponentList(0)->stringForm(), "x");
}

TEST_F(PlotView, ListCommandsWorkAtTheEndAndUndo)
{
    E2dPlotter* plot = insertPlot();
    type("a");
    command(CommandId::InsertPlotExpression);
    type("b");
    key(Qt::Key_Return, QString(), Qt::ControlModifier); // a third list
    type("c");
    ASSERT_EQ(plot->getComponentListCount(), 3);
    EXPECT_EQ(caretList(), plot->getComponentList(2));

    // Tab from the last list selects the whole first one; Return moves on.
    key(Qt::Key_Tab);
    EXPECT_EQ(caretList(), plot->getComponentList(0));
    EXPECT_TRUE(selection()->isExtended());
    key(Qt::Key_Return);
    EXPECT_EQ(caretList(), plot->getComponentList(1));

    // Insert with the caret in the first list appends a fourth at the bottom.
    caretInList(plot, 0);
    command(CommandId::InsertPlotExpression);
    ASSERT_EQ(plot->getComponentListCount(), 4);
    EXPECT_EQ(caretList(), plot->getComponentList(3));
    undoOnce();
    EXPECT_EQ(plot->getComponentListCount(), 3);
    EXPECT_EQ(caretList(), plot->getComponentList(0));

    // Remove takes the last list; undo brings it back with its contents selected.
    ECompList* third = plot->getComponentList(2);
    command(CommandId::RemovePlotExpression);
    EXPECT_EQ(plot->getComponentListCount(), 2);
    EXPECT_EQ(caretList(), plot->getComponentList(0));
    undoOnce();
    ASSERT_EQ(plot->getComponentListCount(), 3);
    EXPECT_EQ(plot->getComponentList(2), third);
    EXPECT_EQ(third->stringForm(), "c");
    EXPECT_TRUE(selection()->isExtended());

    // Down to one list, Remove is no longer offered.
    command(CommandId::RemovePlotExpression);
    command(CommandId::RemovePlotExpression);
    EXPECT_EQ(plot->getComponentListCount(), 1);
    EXPECT_FALSE(enabled(CommandId::RemovePlotExpression));
}

TEST_F(PlotView, OptionsChangeOnlyTheSettingsAndComputePlotNeedsAnOpenEngine)
{
    E2dPlotter* plot = insertPlot();
    EXPECT_FALSE(enabled(CommandId::ComputePlot));
    const QPixmap before = plot->getPixmap();
    doc()->setModified(false);
    const int steps = undo()->count();
    answerNextDialog({{"xVarEdit", " t "}, {"yMaxEdit", "3"}}, false);
    command(CommandId::ElementOptions);
    EXPECT_TRUE(plot->settings().xVar.isEmpty()); // cancelled
    answerNextDialog({{"xVarEdit", " t "}, {"yMaxEdit", "3"}}, true);
    command(CommandId::ElementOptions);
    EXPECT_EQ(plot->settings().xVar, " t ");
    EXPECT_EQ(plot->settings().yMax, "3");
    EXPECT_EQ(plot->getPixmap().cacheKey(), before.cacheKey());
    EXPECT_EQ(undo()->count(), steps);

    installPlotGateway(view.get());
    EXPECT_TRUE(enabled(CommandId::ComputePlot));
}

TEST_F(PlotView, ARequestCarriesTheNonEmptyListsInOrder)
{
    PlotGateway* gateway = installPlotGateway(view.get());
    E2dPlotter* plot = insertPlot();
    type("x");
    command(CommandId::InsertPlotExpression);
    command(CommandId::InsertPlotExpression);
    type("y");
    command(CommandId::ComputePlot);
    ASSERT_EQ(gateway->asked.size(), 1u);
    EXPECT_EQ(gateway->asked[0].expressions, 2);
    // All lists empty: still a request, with no expressions.
    view->setSelection(boost::shared_ptr<ESelection>(), true);
    while (plot->getComponentListCount() > 1)
        delete plot->removeExpression();
    caretInList(plot, 0);
    key(Qt::Key_Backspace);
    command(CommandId::ComputePlot);
    ASSERT_EQ(gateway->asked.size(), 2u);
    EXPECT_EQ(gateway->asked[1].expressions, 0);
}

TEST_F(PlotView, EachAnswerReachesItsOwnPlotAndOnlyAGoodImageReplacesThePicture)
{
    PlotGateway* gateway = installPlotGateway(view.get());
    E2dPlotter* first = insertPlot();
    type("x");
    E2dPlotter* second = new E2dPlotter(1);
    par(0)->appendComponent(second);
    par(0)->markChanged(true);
    layout();

    first->replot();
    second->replot();
    ASSERT_EQ(gateway->asked.size(), 2u);
    EXPECT_EQ(gateway->asked[0].plot, first);
    EXPECT_EQ(gateway->asked[1].plot, second);

    // Answered in the other order, each plot still gets its own image, and
    // the image file is gone once taken.
    writeImage(gateway->asked[0].imagePath, Qt::red);
    writeImage(gateway->asked[1].imagePath, Qt::blue);
    doc()->setModified(false);
    gateway->answer(1);
    gateway->answer(0);
    EXPECT_EQ(first->getPixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(second->getPixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(QFile::exists(gateway->asked[0].imagePath));
    EXPECT_FALSE(QFile::exists(gateway->asked[1].imagePath));
    EXPECT_TRUE(first->isChanged());

    // A missing file, an empty one and one that is no image keep the picture
    // and say so.
    for (const char* bytes : {static_cast<const char*>(nullptr), "", "not a picture"}) {
        first->replot();
        const QString path = gateway->asked.back().imagePath;
        if (bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        gateway->answer(gateway->asked.size() - 1);
        EXPECT_EQ(first->getPixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(PlotView, APlotDeletedBeforeTheAnswerIsForgottenByTheEngine)
{
    PlotGateway* gateway = installPlotGateway(view.get());
    E2dPlotter* plot = insertPlot();
    plot->replot();
    ASSERT_EQ(gateway->asked.size(), 1u);
    writeImage(gateway->asked[0].imagePath, Qt::red);

    setParagraphs({{K::kText, "other"}}); // the plot is freed
    EXPECT_EQ(gateway->asked[0].plot, nullptr);
    gateway->answer(0); // the late answer finds no plot
    EXPECT_EQ(texts(), std::vector<QString>({"other"}));
}

namespace {

// What the options dialog showed when it opened, before it is answered.
struct DialogSeen {
    bool opened = false;
    QString message; // the horizontal axis's line, when shown
    QString minimum; // the horizontal minimum's field
};

void answerNextDialogNoting(DialogSeen* seen, const std::vector<std::pair<const char*, const char*>>& fields,
                            bool accept)
{
    QTimer::singleShot(0, [seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen->opened = true;
        auto* line = dialog->findChild<QLabel*>(QStringLiteral("xRangeMessage"));
        if (line && line->isVisibleTo(dialog))
            seen->message = line->text();
        if (auto* minimum = dialog->findChild<QLineEdit*>(QStringLiteral("xMinEdit")))
            seen->minimum = minimum->text();
    });
    answerNextDialog(fields, accept);
}

} // namespace

// Ranges that cannot be drawn, kept from before (an older document's, one
// typed when nothing refused them), are not sent: Compute Plot opens the
// options dialog on them, saying why; Cancel sends nothing and keeps them,
// and once mended there they are sent as mended.
TEST_F(PlotView, KeptRangesThatCannotBeDrawnAreMendedInTheDialogFirst)
{
    PlotGateway* gateway = installPlotGateway(view.get());
    const struct {
        const char* minimum;
        const char* maximum;
        const char* message;
    } cases[] = {
        {"1);system(\"touch f\")", "1", "A bound must be a number, such as -2.5 or pi/2."},
        {"5", "-5", "The minimum must be below the maximum."},
        {"a", "5", "A bound must be a number, such as -2.5 or pi/2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        setParagraphs({{K::kDisplayed, ""}});
        E2dPlotter* plot = insertPlot();
        type("x");
        plot->settings().xMin = QString::fromUtf8(c.minimum);
        plot->settings().xMax = QString::fromUtf8(c.maximum);
        const size_t asked = gateway->asked.size();

        DialogSeen seen;
        answerNextDialogNoting(&seen, {}, false);
        command(CommandId::ComputePlot);
        EXPECT_TRUE(seen.opened);
        EXPECT_EQ(seen.message.toStdString(), c.message);
        EXPECT_EQ(seen.minimum.toStdString(), c.minimum);
        EXPECT_EQ(gateway->asked.size(), asked) << "sent after Cancel";
        EXPECT_EQ(plot->settings().xMin.toStdString(), c.minimum);
        EXPECT_TRUE(testsupport::takeMessageBoxes().isEmpty());

        answerNextDialog({{"xMinEdit", "-5"}, {"xMaxEdit", "5"}}, true);
        command(CommandId::ComputePlot);
        ASSERT_EQ(gateway->asked.size(), asked + 1);
        EXPECT_EQ(gateway->asked.back().settings.xMin.toStdString(), "-5");
        EXPECT_EQ(gateway->asked.back().settings.xMax.toStdString(), "5");
    }
}

// A list that does not parse would reach the engine as a variable named
// "Error", and the guessed variables would keep that name: the plot names the
// list instead and sends nothing. A typed '*', which the grammar does not
// write, is named with what to write instead.
TEST_F(PlotView, AListThatIsNotMathematicsSendsNothingAndNamesTheList)
{
    PlotGateway* gateway = installPlotGateway(view.get());
    const std::string product =
        "; write a product with its factors side by side (2x, x sin(x)) or with a middle dot (2\u00B73)";
    const std::string power = "; write a power with ^ (x^2)";
    struct Case {
        std::vector<const char*> lists;
        std::string named;
    };
    const Case cases[] = {
        {{"x*sin(x)"}, "Expression 1 of the plot is not mathematics:\nx*sin(x)\n* after x" + product},
        {{"x*y"}, "Expression 1 of the plot is not mathematics:\nx*y\n* after x" + product},
        {{"2*x"}, "Expression 1 of the plot is not mathematics:\n2*x\n* after 2" + product},
        {{"a * b"}, "Expression 1 of the plot is not mathematics:\na * b\n* after a" + product},
        {{"x**2"}, "Expression 1 of the plot is not mathematics:\nx**2\n** after x" + power},
        {{"sin(x)", "2*x +"}, "Expression 2 of the plot is not mathematics:\n2*x +\n* after 2" + product},
        {{"x", "", "y+"}, "Expression 3 of the plot is not mathematics:\ny+"},
    };
    for (const Case& c : cases) {
        setParagraphs({{K::kDisplayed, ""}});
        E2dPlotter* plot = insertPlot();
        ASSERT_NE(plot, nullptr);
        for (size_t i = 0; i < c.lists.size(); ++i) {
            if (i > 0)
                command(CommandId::InsertPlotExpression);
            type(QString::fromLatin1(c.lists[i]));
        }
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                box->close();
            }
        });
        EXPECT_FALSE(plot->replot()) << c.named;
        EXPECT_EQ(shown.toStdString(), c.named);
        EXPECT_TRUE(gateway->asked.empty()) << c.named;
        EXPECT_TRUE(plot->settings().xVar.isEmpty()) << c.named;
    }
}

TEST_F(PlotView, ThePictureSelectionCopiesStepsOutAndPassesPlotCommands)
{
    E2dPlotter* plot = insertPlot();
    const QPoint centre = plot->getPictureRect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    ASSERT_NE(dynamic_cast<EPlotPictureSelection*>(selection()), nullptr);
    EXPECT_TRUE(enabled(CommandId::InsertPlotExpression));
    EXPECT_FALSE(enabled(CommandId::Paste));
    command(CommandId::CopyPicture);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(500, 300));
    command(CommandId::InsertPlotExpression);
    EXPECT_EQ(plot->getComponentListCount(), 2);
    undoOnce();
    key(Qt::Key_Left);
    EXPECT_TRUE(selection()->matches(par(0)->positionToInsertion(plot->getStart())));
}

namespace {

// Every plot anywhere inside the list, however deep.
int plotsInside(ECompList* list)
{
    int n = 0;
    for (int i = 0; i < list->getCount(); ++i)
        if (auto* s = dynamic_cast<EStructComp*>(list->getComponent(i))) {
            n += dynamic_cast<EPlotter*>(s) ? 1 : 0;
            for (int k = 0; k < s->getComponentListCount(); ++k)
                n += plotsInside(s->getComponentList(k));
        }
    return n;
}

} // namespace

// A plot asked for while the selection is in a plot's expression (also deep
// inside it, or over part of it) goes in after that plot, as one undo step
// that gives the selection back; the expression keeps what it held.
TEST_F(PlotView, APlotAskedForInsideAPlotGoesAfterItAsOneUndoStep)
{
    struct Case {
        const char* name;
        int second;             // the plot asked for
        bool inFraction;        // the caret in a fraction inside the expression
        bool overTheTyped;      // "x" selected rather than a caret after it
        const char* expression; // what the first plot's expression shows
    };
    const Case cases[] = {
        {"a 3-d plot after x", CommandId::Plot3d, false, false, "x"},
        {"a 2-d plot with x selected", CommandId::Plot2d, false, true, "x"},
        {"from a fraction in the expression", CommandId::Plot3d, true, false, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setParagraphs({{K::kDisplayed, ""}});
        E2dPlotter* first = insertPlot();
        ASSERT_NE(first, nullptr);
        ECompList* expression = first->getComponentList(0);
        type("x");
        if (c.inFraction)
            command(CommandId::Fraction);
        if (c.overTheTyped)
            view->setSelection(expression->rangeToSelection(0, 1), true);
        const boost::shared_ptr<ESelection> asked = view->getSelection();
        ASSERT_TRUE(enabled(c.second));
        const int steps = undo()->count();
        command(c.second);

        EXPECT_EQ(undo()->count(), steps + 1);
        ASSERT_EQ(par(0)->getCount(), 2);
        EXPECT_EQ(par(0)->getElement(0), first);
        auto* second = dynamic_cast<EPlotter*>(par(0)->getElement(1));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->variety(), c.second == CommandId::Plot3d ? gTagEP3d : gTagEP2d);
        EXPECT_EQ(plotsInside(expression), 0);
        EXPECT_EQ(expression->stringForm(), c.expression);
        EXPECT_EQ(caretList(), second->getComponentList(0));

        undoOnce();
        ASSERT_EQ(par(0)->getCount(), 1);
        EXPECT_EQ(par(0)->getElement(0), first);
        EXPECT_TRUE(selection()->matches(asked)) << "the selection comes back";
        redoOnce();
        EXPECT_EQ(par(0)->getCount(), 2);
        EXPECT_EQ(plotsInside(expression), 0);

        // What came before undoes step by step down to the empty paragraph.
        while (undo()->canUndo())
            undoOnce();
        EXPECT_EQ(par(0)->getCount(), 0);
    }
}

// Shift+Tab steps back through the expressions as Tab steps on, wrapping
// round from the first to the last.
TEST_F(PlotView, ShiftTabStepsToThePreviousExpression)
{
    E2dPlotter* plot = insertPlot();
    type("a");
    command(CommandId::InsertPlotExpression);
    type("b");
    command(CommandId::InsertPlotExpression);
    caretInList(plot, 1);
    key(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(caretList(), plot->getComponentList(0));
    EXPECT_TRUE(selection()->isExtended()) << "the expression is selected whole";
    key(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(caretList(), plot->getComponentList(2));
    EXPECT_FALSE(selection()->isExtended()) << "an empty expression gets a caret";
    type("c");
    EXPECT_EQ(plot->getComponentList(2)->stringForm(), "c");
}

namespace {

// An engine that refuses what it is asked to plot, at once or later, as the
// engines do: with the reason, on the GUI thread.
class RefusingPlotGateway : public PlotGateway {
public:
    void do2dPlot(GPlotTarget* plot, E2dPlotSettings* settings, ScriptList* expressions) override
    {
        // A missing range is asked for through the plot's own dialog, as the
        // engines do before they send anything.
        if ((settings->xMin.isEmpty() || settings->xMax.isEmpty()) && !plot->doPlotOptions()) {
            if (expressions)
                expressions->free();
            return;
        }
        PlotGateway::do2dPlot(plot, settings, expressions);
        if (!later)
            plot->replotFailed(reason, getWidget());
    }
    bool later = false;
    QString reason;
};

QStringList settingsTexts(const E2dPlotSettings& s)
{
    return {s.xVar, s.yVar, s.xMin, s.xMax, s.yMin, s.yMax};
}

QStringList takePlotMessages()
{
    return testsupport::takeMessageBoxes(QStringLiteral("plotMessage"));
}

} // namespace

// A range the engine refuses says so in a box, whether the refusal comes
// with the request or with the answer, and the picture stays.
TEST_F(PlotView, TheEnginesRefusalShowsInAMessageBox)
{
    RefusingPlotGateway* gateway = installPlotGateway<RefusingPlotGateway>(view.get());
    E2dPlotter* plot = insertPlot();
    type("x");
    const QPixmap before = plot->getPixmap();
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "with the answer" : "with the request");
        plot->settings().xMin = "0";
        plot->settings().xMax = "1";
        gateway->later = later;
        gateway->reason = QStringLiteral("Maxima could not draw the plot.");
        command(CommandId::ComputePlot);
        if (later) {
            EXPECT_TRUE(takePlotMessages().isEmpty()) << "nothing until the engine answers";
            plot->replotFailed(gateway->reason, gateway->getWidget());
        }
        EXPECT_EQ(takePlotMessages(), QStringList{gateway->reason});
        EXPECT_EQ(plot->getPixmap().cacheKey(), before.cacheKey());
    }
    // A failure without a reason is told on the status bar only.
    plot->replotFailed(QString(), gateway->getWidget());
    EXPECT_TRUE(takePlotMessages().isEmpty());
}

// A plot that fails keeps its settings as the user typed them, however it
// fails: refused with the request or with the answer, or with no reason
// given. Nothing goes on the undo stack, the modified mark and the picture
// stay, and the next Compute Plot sends the same settings without asking.
TEST_F(PlotView, AFailedPlotKeepsTheSettingsAsTyped)
{
    RefusingPlotGateway* gateway = installPlotGateway<RefusingPlotGateway>(view.get());
    const struct {
        const char* name;
        bool drawnBefore;
        bool later;
        const char* reason;
        bool modified;
    } cases[] = {
        {"a plot never drawn, refused with the request", false, false, "There is nothing to plot.", false},
        {"a plot never drawn, refused with the answer", false, true, "Maxima could not draw the plot.", true},
        {"a drawn plot, refused with the request", true, false, "Maxima could not draw the plot.", true},
        {"a drawn plot, refused with the answer", true, true, "Maxima could not draw the plot.", false},
        {"a drawn plot, failed without a reason", true, true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setParagraphs({{K::kDisplayed, ""}});
        E2dPlotter* plot = insertPlot();
        type("x");
        gateway->reason = QString();
        if (c.drawnBefore) {
            gateway->later = true;
            answerNextDialog({{"xMinEdit", "0"}, {"xMaxEdit", "1"}}, true);
            command(CommandId::ComputePlot);
            ASSERT_FALSE(gateway->asked.empty());
            writeImage(gateway->asked.back().imagePath, Qt::red);
            gateway->answer(gateway->asked.size() - 1);
            // Changed since the picture, in the options.
            answerNextDialog({{"xVarEdit", "t"}, {"xMinEdit", "-1"}, {"yMaxEdit", "2"}}, true);
            command(CommandId::ElementOptions);
        }
        const QPixmap picture = plot->getPixmap();
        doc()->setModified(c.modified);
        const int steps = undo()->count();
        gateway->later = c.later;
        gateway->reason = QString::fromUtf8(c.reason);
        // A plot never drawn has its variable and ranges typed into the
        // dialog that Compute Plot opens for the missing range.
        if (!c.drawnBefore)
            answerNextDialog({{"xVarEdit", "x"}, {"xMinEdit", "-1"}, {"xMaxEdit", "1"}, {"yMaxEdit", "2"}},
                             true);
        command(CommandId::ComputePlot);
        if (c.later)
            plot->replotFailed(gateway->reason, gateway->getWidget());
        const QStringList typed = settingsTexts(plot->settings());
        EXPECT_EQ(typed.join('|').toStdString(), std::string(c.drawnBefore ? "t" : "x") + "||-1|1||2");
        EXPECT_EQ(testsupport::takeMessageBoxes(),
                  c.reason[0] ? QStringList{QString::fromUtf8(c.reason)} : QStringList());
        EXPECT_EQ(plot->getPixmap().cacheKey(), picture.cacheKey());
        EXPECT_EQ(undo()->count(), steps);
        EXPECT_EQ(doc()->isModified(), c.modified);

        // Sent again as typed: no dialog opens (one would be noted and closed).
        DialogSeen seen;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&seen] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen.opened = true;
                dialog->reject();
            }
        });
        guard.start(0);
        const size_t asked = gateway->asked.size();
        gateway->later = true;
        command(CommandId::ComputePlot);
        guard.stop();
        EXPECT_FALSE(seen.opened);
        ASSERT_EQ(gateway->asked.size(), asked + 1);
        EXPECT_EQ(settingsTexts(gateway->asked.back().settings).join('|').toStdString(),
                  typed.join('|').toStdString());
    }
}

// A range the engine refuses (one the dialog cannot value) opens the options
// dialog once the answer is handled, with the reason under the axis in the
// user's words and no box of the engine's; Cancel sends nothing, the next
// Compute Plot opens the dialog again rather than sending the range as it
// stands, and the range mended there is sent.
TEST_F(PlotView, ARangeTheEngineRefusedOpensTheDialogWithTheReason)
{
    PlotGateway* gateway = installPlotGateway(view.get());
    E2dPlotter* plot = insertPlot();
    type("x");
    plot->settings().xMin = "gamma[3]";
    plot->settings().xMax = "1";
    command(CommandId::ComputePlot);
    ASSERT_EQ(gateway->asked.size(), 1u);

    GRangeRefusal refused;
    refused.axis = 0;
    refused.minimum = "gamma[3]";
    refused.maximum = "1";
    refused.reason = GRangeRefusal::kNotBelow;
    plot->replotRangeRefused(
        refused, QStringLiteral("plotting: range must be of the form [variable, min, max]; found: [x,2,1]"),
        gateway->getWidget());
    DialogSeen seen;
    answerNextDialogNoting(&seen, {}, false);
    for (int turn = 0; turn < 100 && !seen.opened; ++turn)
        QApplication::processEvents();
    EXPECT_TRUE(seen.opened) << "the dialog opens on the refused range";
    EXPECT_EQ(seen.message.toStdString(), "The minimum must be below the maximum.");
    EXPECT_EQ(seen.minimum.toStdString(), "gamma[3]");
    EXPECT_TRUE(testsupport::takeMessageBoxes().isEmpty()) << "no box of the engine's words";
    EXPECT_EQ(gateway->asked.size(), 1u) << "sent after Cancel";

    DialogSeen again;
    answerNextDialogNoting(&again, {}, false);
    command(CommandId::ComputePlot);
    EXPECT_TRUE(again.opened) << "Compute Plot on the range as it stands";
    EXPECT_EQ(again.message.toStdString(), "The minimum must be below the maximum.");
    EXPECT_EQ(gateway->asked.size(), 1u);

    answerNextDialog({{"xMaxEdit", "3"}}, true);
    command(CommandId::ComputePlot);
    ASSERT_EQ(gateway->asked.size(), 2u);
    EXPECT_EQ(gateway->asked.back().settings.xMin.toStdString(), "gamma[3]");
    EXPECT_EQ(gateway->asked.back().settings.xMax.toStdString(), "3");
}
