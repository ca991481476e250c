// The main window's actions, menus, math toolbar, character palette and
// Drawing dock. The subsystems' menus, the toolbar and the dock's tools are
// placed as the registered descriptor tables hand them; actions with a command
// id are enabled only through the view's action registry, from the current
// selection. The window's own command flows that later parts of the program
// provide (exports, printing, engines, help) start disabled and unconnected
// until those flows exist.
#include "app/QTarvolinWindow.h"
#include "app/TIconPixels.h"

#include "app/QAppController.h"
#include "app/QTarvolinWidget.h"
#include "document/EActionRegistry.h"
#include "document/EDocument.h"
#include "drawing/editor/QPileDisplayWidget.h"
#include "drawing/editor/QVarDisplayCluster.h"
#include "features/RecordingPalette.h"
#include "framework/TCommandTable.h"
#include "math/CharacterPalette.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QDockWidget>
#include <QGridLayout>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QSignalMapper>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

// Ranks of the window's own menus among the menus the tables hand it.
constexpr int kFileRank = 100;
constexpr int kEditRank = 200;
constexpr int kCalculationRank = 500;
constexpr int kViewRank = 900;
constexpr int kHelpRank = 1000;

// The picture is made when it is first drawn or measured: most actions'
// pictures are seen only when a menu or the drawing dock opens. The build
// decodes the command icons into the program (TIconPixels), and scales them
// to the toolbar's size as well; decoding and scaling the toolbar's pictures
// made a good part of start-up.
class MaskedIconEngine : public QIconEngine {
public:
    explicit MaskedIconEngine(const QString& resource) : resource_(resource) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode == QIcon::Normal && isToolBarSquare(size)) {
            const QPixmap& scaled = toolBarPixmap();
            if (!scaled.isNull())
                return scaled;
        }
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (isToolBarSquare(size) && !toolBarPixmap().isNull())
            return toolBarPixmap().size();
        return icon().actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new MaskedIconEngine(resource_); }

private:
    static bool isToolBarSquare(const QSize& size)
    {
        return size == QSize(TIconPixels::kToolBarSide, TIconPixels::kToolBarSide);
    }

    const QPixmap& toolBarPixmap()
    {
        if (!toolBarLoaded_) {
            toolBarLoaded_ = true;
            const QImage scaled = TIconPixels::findToolBarSized(resource_);
            if (!scaled.isNull())
                toolBarPicture_ = QPixmap::fromImage(scaled);
        }
        return toolBarPicture_;
    }

    const QIcon& icon()
    {
        if (!loaded_) {
            loaded_ = true;
            icon_ = QIcon(TIconPixels::masked(resource_));
        }
        return icon_;
    }

    QString resource_;
    QIcon icon_;
    bool loaded_ = false;
    QPixmap toolBarPicture_;
    bool toolBarLoaded_ = false;
};

QIcon maskedIcon(const char* resource)
{
    return QIcon(new MaskedIconEngine(QString::fromLatin1(resource)));
}

// Actions of flows that do not exist yet: shown, but they cannot be chosen.
} // namespace

QAction* QTarvolinWindow::makeAction(const char* text, const char* shortcut)
{
    auto* action = new QAction(tr(text), this);
    if (shortcut)
        action->setShortcut(QKeySequence(tr(shortcut)));
    return action;
}

QAction* QTarvolinWindow::makeIdAction(const char* text, int commandId, const char* shortcut,
                                       const char* icon)
{
    QAction* action = makeAction(text, shortcut);
    if (icon)
        action->setIcon(maskedIcon(icon));
    view_->getActionRegistry()->registerAction(action, commandId);
    return action;
}

void QTarvolinWindow::initActions()
{
    newAct_ = makeAction("&New");
    newAct_->setShortcuts(QKeySequence::New);
    connect(newAct_, &QAction::triggered, this, &QTarvolinWindow::newFile);
    openAct_ = makeAction("&Open");
    openAct_->setShortcuts(QKeySequence::Open);
    connect(openAct_, &QAction::triggered, this, &QTarvolinWindow::open);
    saveAct_ = makeAction("&Save");
    saveAct_->setShortcuts(QKeySequence::Save);
    connect(saveAct_, &QAction::triggered, this, &QTarvolinWindow::save);
    saveAsAct_ = makeAction("Save &As...");
    saveAsAct_->setShortcuts(QKeySequence::SaveAs);
    connect(saveAsAct_, &QAction::triggered, this, &QTarvolinWindow::saveAs);
    htmlAct_ = makeAction("&HTML...");
    connect(htmlAct_, &QAction::triggered, this, &QTarvolinWindow::exportHTML);
    kxwebAct_ = makeAction("&KXWeb...");
    connect(kxwebAct_, &QAction::triggered, this, &QTarvolinWindow::exportJSON);
    latexAct_ = makeAction("&LaTeX...");
    connect(latexAct_, &QAction::triggered, this, &QTarvolinWindow::exportTeX);
    pageSetupAct_ = makeAction("Page Setup...");
    printAct_ = makeAction("&Print...");
    printAct_->setShortcuts(QKeySequence::Print);
    closeAct_ = makeAction("&Close", "Ctrl+W");
    connect(closeAct_, &QAction::triggered, this, &QWidget::close);
    quitAct_ = makeAction("Quit");
    quitAct_->setShortcuts(QKeySequence::Quit);
    quitAct_->setMenuRole(QAction::QuitRole);
    if (QAppController* controller = QAppController::instance())
        connect(quitAct_, &QAction::triggered, controller, &QAppController::privateQuit);

    textOptionsAct_ = makeAction("&Text Options...");

    // Every row with an id that the window shows somewhere gets one action,
    // enabled through the view's registry like the view's own; an id the view
    // already has an action for (Cut, Mark...) keeps that one.
    std::vector<const TCommandDescriptor*> shown;
    for (const TCommandTable::Menu& menu : TCommandTable::menus())
        shown.insert(shown.end(), menu.rows.begin(), menu.rows.end());
    for (TCommandDescriptor::Place place : {TCommandDescriptor::kToolsDock, TCommandDescriptor::kToolBar}) {
        const std::vector<const TCommandDescriptor*> rows = TCommandTable::rowsAt(place);
        shown.insert(shown.end(), rows.begin(), rows.end());
    }
    for (const TCommandDescriptor* row : shown)
        if (!row->isSeparator() && !idAction(row->commandId))
            makeIdAction(row->text, row->commandId, row->shortcut, row->icon);

    aboutAct_ = makeAction("&About Tarvolin...");
    aboutAct_->setMenuRole(QAction::AboutRole);
    documentationAct_ = makeAction("&Tarvolin Documentation");
    samplesAct_ = makeAction("&Sample Documents");

    maximaAct_ = makeAction("Maxima");
    maximaAct_->setCheckable(true);
    mathematicaAct_ = makeAction("Mathematica");
    mathematicaAct_->setCheckable(true);
    const bool maxima = engineName_ == QLatin1String("Maxima");
    maximaAct_->setChecked(maxima);
    mathematicaAct_->setChecked(!maxima);
    engineOptionsAct_ = makeAction("Engine &Options...");
    startEngineAct_ = makeAction("Start &Engine");
    stopEngineAct_ = makeAction("&Stop Engine");
    stopEngineAct_->setEnabled(false);

    view_->getActionRegistry()->activate();

    magnificationMapper_ = new QSignalMapper(this);
    const char* magnifications[] = {"100%", "125%", "150%"};
    for (int i = 0; i < 3; ++i) {
        QAction* action = makeAction(magnifications[i]);
        action->setCheckable(true);
        connect(action, &QAction::triggered, magnificationMapper_, QOverload<>::of(&QSignalMapper::map));
        magnificationMapper_->setMapping(action, 4 + i);
        magnificationActs_.append(action);
    }
    connect(magnificationMapper_, &QSignalMapper::mappedInt, this, &QTarvolinWindow::changeMagnification);
    showSymbolsAct_ = makeAction("Show &Symbols");
    connect(showSymbolsAct_, &QAction::triggered, this, &QTarvolinWindow::showSymbols);

    initEngineActions();
    initPrintingAndHelpActions();

    connect(qApp, &QCoreApplication::aboutToQuit, this, &QTarvolinWindow::aboutToQuit);
}

void QTarvolinWindow::initMenus()
{
    // The subsystems' menus go between the window's own by rank.
    const std::vector<TCommandTable::Menu> handed = TCommandTable::menus();
    auto next = handed.begin();
    auto placeHandedBefore = [&](int rank) {
        for (; next != handed.end() && next->rank < rank; ++next)
            placeMenu(*next);
    };
    QMenuBar* bar = menuBar();

    placeHandedBefore(kFileRank);
    fileMenu_ = bar->addMenu(tr("&File"));
    fileMenu_->addAction(newAct_);
    fileMenu_->addAction(openAct_);
    fileMenu_->addAction(saveAct_);
    fileMenu_->addAction(saveAsAct_);
    fileMenu_->addSeparator();
    exportMenu_ = fileMenu_->addMenu(tr("&Export"));
    exportMenu_->addAction(htmlAct_);
    exportMenu_->addAction(kxwebAct_);
    exportMenu_->addAction(latexAct_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(pageSetupAct_);
    fileMenu_->addAction(printAct_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(closeAct_);
    fileMenu_->addAction(quitAct_);

    placeHandedBefore(kEditRank);
    editMenu_ = bar->addMenu(tr("&Edit"));
    QUndoStack* undo = view_->getUndoStack();
    editMenu_->addAction(undo->createRedoAction(view_));
    QAction* undoAct = undo->createUndoAction(view_);
    undoAct->setShortcut(QKeySequence(tr("Ctrl+Z")));
    editMenu_->addAction(undoAct);
    editMenu_->addSeparator();
    const QList<QAction*> edit = view_->editActions();
    editMenu_->addAction(edit[0]);
    editMenu_->addAction(edit[1]);
    editMenu_->addAction(edit[2]);
    editMenu_->addAction(edit[3]);
    editMenu_->addSeparator();
    editMenu_->addAction(edit[4]);
    editMenu_->addSeparator();
    editMenu_->addAction(edit[5]);
    editMenu_->addSeparator();
    editMenu_->addAction(textOptionsAct_);

    placeHandedBefore(kCalculationRank);
    calculationMenu_ = bar->addMenu(tr("&Calculation"));
    engineMenu_ = calculationMenu_->addMenu(tr("E&ngine"));
    engineMenu_->addAction(maximaAct_);
    engineMenu_->addAction(mathematicaAct_);
    calculationMenu_->addAction(engineOptionsAct_);
    calculationMenu_->addSeparator();
    calculationMenu_->addAction(startEngineAct_);
    calculationMenu_->addAction(stopEngineAct_);

    placeHandedBefore(kViewRank);
    viewMenu_ = bar->addMenu(tr("&View"));
    viewMenu_->addActions(magnificationActs_);
    viewMenu_->addSeparator();
    viewMenu_->addAction(showSymbolsAct_);

    placeHandedBefore(kHelpRank);
    helpMenu_ = bar->addMenu(tr("&Help"));
    helpMenu_->addAction(aboutAct_);
    helpMenu_->addAction(documentationAct_);
    helpMenu_->addAction(samplesAct_);
    placeHandedBefore(INT_MAX);

    // Escape from a menu of the bar leaves the bar holding the keyboard with
    // no menu open and nothing on screen to show it: the next letters were
    // taken as menu mnemonics and lost to the document. Once the closing is
    // over (moving to the next menu opens that one at once), a bar that still
    // holds the keyboard with no menu open gives it back, as a second Escape
    // would, to the widget that had it.
    for (QAction* title : bar->actions())
        if (QMenu* menu = title->menu())
            connect(menu, &QMenu::aboutToHide, this, &QTarvolinWindow::releaseMenuBarKeyboard,
                    Qt::QueuedConnection);
}

void QTarvolinWindow::releaseMenuBarKeyboard()
{
    QMenuBar* bar = menuBar();
    if (!bar->hasFocus() || QApplication::activePopupWidget())
        return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bar, &escape);
    // A bar that had no widget to give back to keeps the keyboard still.
    if (bar->hasFocus() && view_)
        view_->setFocus(Qt::OtherFocusReason);
}

void QTarvolinWindow::placeMenu(const TCommandTable::Menu& handed)
{
    QMenu* menu = menuBar()->addMenu(tr(handed.title));
    // A submenu stands where its first row stands.
    std::map<std::string, QMenu*> submenus;
    for (const TCommandDescriptor* row : handed.rows) {
        QMenu* target = menu;
        if (row->submenu) {
            QMenu*& sub = submenus[row->submenu];
            if (!sub)
                sub = menu->addMenu(tr(row->submenu));
            target = sub;
        }
        if (row->isSeparator())
            target->addSeparator();
        else if (QAction* action = idAction(row->commandId))
            target->addAction(action);
    }
}

QAction* QTarvolinWindow::idAction(int commandId) const
{
    return view_->getActionRegistry()->actionFor(commandId);
}

void QTarvolinWindow::initToolbar()
{
    toolBar_ = addToolBar(tr("&Math"));
    toolBar_->setIconSize(QSize(TIconPixels::kToolBarSide, TIconPixels::kToolBarSide));
    for (const TCommandDescriptor* row : TCommandTable::rowsAt(TCommandDescriptor::kToolBar))
        toolBar_->addAction(idAction(row->commandId));

    setUnifiedTitleAndToolBarOnMac(true);
}

RecordingPalette* QTarvolinWindow::recordingPalette()
{
    if (!recordingPalette_) {
        recordingPalette_ = new RecordingPalette(this);
        addDockWidget(Qt::BottomDockWidgetArea, recordingPalette_);
        recordingPalette_->hide();
        recordingPalette_->setFloating(true);
        recordingPalette_->winId();
    }
    return recordingPalette_;
}

CharacterPalette* QTarvolinWindow::characterPalette()
{
    // A picture for every character: made when the palette is first asked
    // for, not at start-up.
    if (!characterPalette_) {
        characterPalette_ = new CharacterPalette;
        addDockWidget(Qt::RightDockWidgetArea, characterPalette_);
        characterPalette_->hide();
        characterPalette_->setFloating(true);
        connect(characterPalette_, &CharacterPalette::clicked, this, &QTarvolinWindow::typePaletteCharacter);
    }
    return characterPalette_;
}

QDockWidget* QTarvolinWindow::drawingDock()
{
    if (!drawingDock_)
        initDocks();
    return drawingDock_;
}

void QTarvolinWindow::initDocks()
{
    drawingDock_ = new QDockWidget(tr("Drawing"), this, Qt::Drawer);
    drawingDock_->setObjectName("drawingDock");
    drawingDock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* layout = new QVBoxLayout;
    auto* pileArea = new QScrollArea;
    pileArea->viewport()->setBackgroundRole(QPalette::Base);
    pileArea->viewport()->setAutoFillBackground(true);
    pileArea->setWidgetResizable(true);
    pileDisplay_ = new QPileDisplayWidget;
    pileArea->setWidget(pileDisplay_);
    layout->addWidget(pileArea);
    auto* grid = new QGridLayout;
    const std::vector<const TCommandDescriptor*> tools =
        TCommandTable::rowsAt(TCommandDescriptor::kToolsDock);
    for (int i = 0; i < int(tools.size()); ++i) {
        auto* button = new QToolButton;
        button->setDefaultAction(idAction(tools[size_t(i)]->commandId));
        grid->addWidget(button, i / 4, i % 4);
    }
    layout->addLayout(grid);
    variableCluster_ = new QVarDisplayCluster;
    layout->addWidget(variableCluster_);
    layout->addStretch();
    auto* content = new QWidget;
    content->setLayout(layout);
    drawingDock_->setWidget(content);
    addDockWidget(Qt::RightDockWidgetArea, drawingDock_);
    drawingDock_->setFloating(false);
    drawingDock_->hide();
    drawingDock_->move(x() + width(), 50);
    const QRect screen = this->screen()->geometry();
    drawingDock_->resize(drawingDock_->width(), 2 * screen.height() / 3);
}

void QTarvolinWindow::showSymbols()
{
    characterPalette()->show();
}

void QTarvolinWindow::typePaletteCharacter(const QString& text)
{
    // Every window has a palette, and one left on show stays in front of
    // the others: the character goes where the user is working.
    QTarvolinWindow* target = activeMainWindow();
    (target ? target : this)->view_->addMathChar(text);
}

void QTarvolinWindow::changeMagnification(int step)
{
    view_->getDocument()->setMagnification(step * 0.25f);
    synchMagnificationActions();
}

void QTarvolinWindow::synchMagnificationActions()
{
    const float magnification = view_->getDocument()->getMagnification();
    const float values[] = {1.0f, 1.25f, 1.5f};
    for (int i = 0; i < magnificationActs_.size(); ++i)
        magnificationActs_[i]->setChecked(magnification == values[i]);
}
