// The main window's actions, menus, math toolbar, character palette and
// Drawing dock. Actions with a command id are enabled only through the view's
// action registry, from the current selection; the window's own command
// flows that later parts of the program provide (exports, printing, engines,
// help) start disabled and unconnected until those flows exist.
#include "app/QTarvolinWindow.h"

#include "app/QAppController.h"
#include "app/QTarvolinWidget.h"
#include "document/EActionRegistry.h"
#include "document/EDocument.h"
#include "framework/TCommandIds.h"
#include "math/CharacterPalette.h"

#include <QAction>
#include <QBitmap>
#include <QApplication>
#include <QDockWidget>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollArea>
#include <QSignalMapper>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

struct IdActionEntry {
    int id;
    const char* text;
    const char* shortcut;
    const char* icon;
};

const IdActionEntry kMathElements[] = {
    {CommandId::Fraction, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Fraction"), "Ctrl+F", ":/images/fractionIcon.png"},
    {CommandId::Exponent, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Exponent"), "Ctrl+E", ":/images/exponentIcon.png"},
    {CommandId::Subscript, QT_TRANSLATE_NOOP("QTarvolinWindow", "S&ubscript"), "Ctrl+Shift+E",
     ":/images/subscriptIcon.png"},
    {CommandId::Radical, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Radical"), "Ctrl+R", ":/images/radicalIcon.png"},
    {CommandId::Overscript, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Overscript"), nullptr,
     ":/images/overscriptIcon.png"},
    {CommandId::TotalDerivative, QT_TRANSLATE_NOOP("QTarvolinWindow", "Total &Derivative"), nullptr,
     ":/images/derivativeIcon.png"},
    {CommandId::Prime, QT_TRANSLATE_NOOP("QTarvolinWindow", "Prime"), "Ctrl+1", ":/images/primeIcon.png"},
    {CommandId::DoublePrime, QT_TRANSLATE_NOOP("QTarvolinWindow", "Double Prime"), "Ctrl+2",
     ":/images/doublePrimeIcon.png"},
    {CommandId::PartialDerivative, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Partial Derivative"), nullptr,
     ":/images/partialDerivativeIcon.png"},
    {CommandId::Integral, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Integral"), "Ctrl+I", ":/images/integralIcon.png"},
    {CommandId::Summation, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Summation"), nullptr,
     ":/images/summationIcon.png"},
    {CommandId::Limit, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Limit"), nullptr, ":/images/limitIcon.png"},
    {CommandId::Matrix, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Matrix"), "Ctrl+M", ":/images/matrixIcon.png"},
    {CommandId::Table, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Table"), nullptr, ":/images/tableIcon.png"},
    {CommandId::TwoDTable, QT_TRANSLATE_NOOP("QTarvolinWindow", "2-d Table"), nullptr, ":/images/twoDTableIcon.png"},
    {CommandId::EquationSet, QT_TRANSLATE_NOOP("QTarvolinWindow", "Equation Set"), nullptr,
     ":/images/equationSetIcon.png"},
    {CommandId::SplitDefinition, QT_TRANSLATE_NOOP("QTarvolinWindow", "Split Definition"), nullptr,
     ":/images/splitDefinitionIcon.png"},
    {CommandId::Group, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Group"), "Ctrl+G", ":/images/groupIcon.png"},
    {CommandId::AbsoluteValue, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Absolute Value"), nullptr,
     ":/images/absoluteValueIcon.png"},
    {CommandId::Plot2d, QT_TRANSLATE_NOOP("QTarvolinWindow", "&2d Plot"), nullptr, ":/images/plotIcon.png"},
    {CommandId::Plot3d, QT_TRANSLATE_NOOP("QTarvolinWindow", "&3d Plot"), nullptr, ":/images/plot3dIcon.png"},
    {CommandId::Link, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Link"), nullptr, ":/images/linkIcon.png"},
    {CommandId::Drawing, QT_TRANSLATE_NOOP("QTarvolinWindow", "Drawing"), nullptr, ":/images/drawingIcon.png"},
    {CommandId::Query, QT_TRANSLATE_NOOP("QTarvolinWindow", "Query"), nullptr, ":/images/queryIcon.png"},
};

const IdActionEntry kDrawingTools[] = {
    {CommandId::SelectionTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Selection tool"), nullptr,
     ":/images/arrowIcon.png"},
    {CommandId::PencilTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Pencil tool"), nullptr, ":/images/pencilIcon.png"},
    {CommandId::HandTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Hand tool"), nullptr, ":/images/handIcon.png"},
    {CommandId::MagnifyTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Magnify tool"), nullptr,
     ":/images/magnifyIcon.png"},
    {CommandId::MakeVertex, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Vertex"), nullptr, ":/images/vertexIcon.png"},
    {CommandId::MakeSegment, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Segment"), nullptr,
     ":/images/segmentIcon.png"},
    {CommandId::MakeCircle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Circle"), nullptr, ":/images/circleIcon.png"},
    {CommandId::MakeTriangle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Triangle"), nullptr,
     ":/images/triangleIcon.png"},
    {CommandId::MakeSquare, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Square"), nullptr, ":/images/squareIcon.png"},
    {CommandId::MakeCurve, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Curve"), nullptr, ":/images/curveIcon.png"},
    {CommandId::MakePlot, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Plot"), nullptr, ":/images/plotIcon.png"},
    {CommandId::MakeLabel, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Label"), nullptr, ":/images/labelIcon.png"},
    {CommandId::MakeParallel, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Parallel"), nullptr,
     ":/images/parallelIcon.png"},
    {CommandId::MakeRightAngle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make Right Angle"), nullptr,
     ":/images/rightAngleIcon.png"},
    {CommandId::FixAngle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Angle"), nullptr, ":/images/angleIcon.png"},
    {CommandId::FixDistance, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Distance"), nullptr,
     ":/images/distanceIcon.png"},
    {CommandId::FixMidpoint, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Midpoint"), nullptr,
     ":/images/midpointIcon.png"},
    {CommandId::EqualLength, QT_TRANSLATE_NOOP("QTarvolinWindow", "Equal Length"), nullptr,
     ":/images/equalLengthIcon.png"},
    {CommandId::FixVertex, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Vertex"), nullptr, ":/images/fixedIcon.png"},
    {CommandId::FixArc, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Arc"), nullptr, ":/images/arcIcon.png"},
    {CommandId::ForceHorizontal, QT_TRANSLATE_NOOP("QTarvolinWindow", "Force Horizontal"), nullptr,
     ":/images/horizontalIcon.png"},
    {CommandId::ForceVertical, QT_TRANSLATE_NOOP("QTarvolinWindow", "Force Vertical"), nullptr,
     ":/images/verticalIcon.png"},
    {CommandId::FixSlope, QT_TRANSLATE_NOOP("QTarvolinWindow", "Fix Slope"), nullptr, ":/images/slopeIcon.png"},
    {CommandId::ForceTangent, QT_TRANSLATE_NOOP("QTarvolinWindow", "Force Tangent"), nullptr,
     ":/images/tangentIcon.png"},
    {CommandId::MakeState, QT_TRANSLATE_NOOP("QTarvolinWindow", "Make State"), nullptr, ":/images/stateIcon.png"},
    {CommandId::TransitionTool, QT_TRANSLATE_NOOP("QTarvolinWindow", "Transition tool"), nullptr,
     ":/images/transitionIcon.png"},
    {CommandId::LockStates, QT_TRANSLATE_NOOP("QTarvolinWindow", "Lock states"), nullptr, ":/images/lockIcon.png"},
    {CommandId::UnlockStates, QT_TRANSLATE_NOOP("QTarvolinWindow", "Unlock states"), nullptr,
     ":/images/unlockIcon.png"},
};

const IdActionEntry kCharacterStyles[] = {
    {CommandId::StylePlain, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Plain"), "Ctrl+F9", nullptr},
    {CommandId::StyleItalic, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Italic"), "Ctrl+F6", nullptr},
    {CommandId::StyleBold, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Bold"), "Ctrl+F7", nullptr},
    {CommandId::StyleMath, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Math"), "Ctrl+F8", nullptr},
    {CommandId::StyleTypewriter, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Typewriter"), "Ctrl+T", nullptr},
};

const IdActionEntry kParagraphFormats[] = {
    {CommandId::FormatTitle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Title"), nullptr, nullptr},
    {CommandId::FormatSection, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Section"), nullptr, nullptr},
    {CommandId::FormatHeading, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Heading"), "Ctrl+F2", nullptr},
    {CommandId::FormatParagraph, QT_TRANSLATE_NOOP("QTarvolinWindow", "P&aragraph"), "Ctrl+F3", nullptr},
    {CommandId::FormatEnumerated, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Enumerated"), nullptr, nullptr},
    {CommandId::FormatSubEnumerated, QT_TRANSLATE_NOOP("QTarvolinWindow", "Sub-enumerated"), nullptr, nullptr},
    {CommandId::FormatItemized, QT_TRANSLATE_NOOP("QTarvolinWindow", "Itemi&zed"), nullptr, nullptr},
    {CommandId::FormatSubItemized, QT_TRANSLATE_NOOP("QTarvolinWindow", "Sub-itemized"), nullptr, nullptr},
    {CommandId::FormatPlainEquation, QT_TRANSLATE_NOOP("QTarvolinWindow", "Plain E&quation"), "Ctrl+F4", nullptr},
    {CommandId::FormatNumberedEquation, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Numbered Equation"), nullptr,
     nullptr},
    {CommandId::FormatSourceCode, QT_TRANSLATE_NOOP("QTarvolinWindow", "Source &Code"), nullptr, nullptr},
};

const IdActionEntry kDrawingMenu[] = {
    {CommandId::DrawingProperties, QT_TRANSLATE_NOOP("QTarvolinWindow", "Drawing &Properties"), nullptr, nullptr},
    {CommandId::DrawingColor, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Color"), nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {CommandId::BringToFront, QT_TRANSLATE_NOOP("QTarvolinWindow", "Bring to &Front"), nullptr, nullptr},
    {CommandId::SendToBack, QT_TRANSLATE_NOOP("QTarvolinWindow", "Send to &Back"), nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {CommandId::HideConstraints, QT_TRANSLATE_NOOP("QTarvolinWindow", "Hide Constraints"), nullptr, nullptr},
    {CommandId::ShowConstraints, QT_TRANSLATE_NOOP("QTarvolinWindow", "Show Constraints"), nullptr, nullptr},
    {CommandId::HideVertices, QT_TRANSLATE_NOOP("QTarvolinWindow", "Hide Vertices"), nullptr, nullptr},
    {CommandId::ShowVertices, QT_TRANSLATE_NOOP("QTarvolinWindow", "Show Vertices"), nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {CommandId::ValidateLabels, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Validate Labels"), nullptr, nullptr},
};

const IdActionEntry kSlides[] = {
    {CommandId::NewSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&New Slide"), nullptr, nullptr},
    {CommandId::AddToSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Add to Slide"), nullptr, nullptr},
    {CommandId::ClearSlides, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Clear Slides"), nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {CommandId::OrganizeSlides, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Organize Slides"), nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {CommandId::StartSlideShow, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Start Slide Show"), nullptr, nullptr},
    {CommandId::NextSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "Ne&xt Slide"), nullptr, nullptr},
    {CommandId::PreviousSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Previous Slide"), nullptr, nullptr},
    {CommandId::EndSlideShow, QT_TRANSLATE_NOOP("QTarvolinWindow", "&End Slide Show"), nullptr, nullptr},
};

// White is the transparent colour of every resource picture.
QIcon maskedIcon(const char* resource)
{
    QPixmap pixmap(QString::fromLatin1(resource));
    if (!pixmap.isNull())
        pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return QIcon(pixmap);
}

// Actions of flows that do not exist yet: shown, but they cannot be chosen.
void markUnavailable(std::initializer_list<QAction*> actions)
{
    for (QAction* action : actions)
        action->setEnabled(false);
}

} // namespace

QAction* QTarvolinWindow::makeAction(const char* text, const char* shortcut)
{
    auto* action = new QAction(tr(text), this);
    if (shortcut)
        action->setShortcut(QKeySequence(tr(shortcut)));
    return action;
}

QAction* QTarvolinWindow::makeIdAction(const char* text, int commandId, const char* shortcut, const char* icon)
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
    kxwebAct_ = makeAction("&KXWeb...");
    latexAct_ = makeAction("&LaTeX...");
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

    for (const IdActionEntry& entry : kMathElements)
        mathElementActs_.append(makeIdAction(entry.text, entry.id, entry.shortcut, entry.icon));

    aboutAct_ = makeAction("&About Tarvolin...");
    aboutAct_->setMenuRole(QAction::AboutRole);
    documentationAct_ = makeAction("&Tarvolin Documentation");
    samplesAct_ = makeAction("&Sample Documents");

    for (const IdActionEntry& entry : kDrawingTools)
        drawingToolActs_.append(makeIdAction(entry.text, entry.id, entry.shortcut, entry.icon));

    elementOptionsAct_ = makeIdAction("Element Options...", CommandId::ElementOptions);
    insertColumnAct_ = makeIdAction("Insert Column", CommandId::InsertColumn);
    insertRowAct_ = makeIdAction("Insert Row", CommandId::InsertRow);
    insertDerivativeAct_ = makeIdAction("Insert Derivative", CommandId::InsertDerivative);

    for (const IdActionEntry& entry : kCharacterStyles)
        characterStyleActs_.append(makeIdAction(entry.text, entry.id, entry.shortcut));
    for (const IdActionEntry& entry : kParagraphFormats)
        paragraphFormatActs_.append(makeIdAction(entry.text, entry.id, entry.shortcut));

    insertSectionAct_ = makeIdAction("Insert Section", CommandId::InsertSection);
    insertRecordingAct_ = makeIdAction("Insert Recording", CommandId::InsertRecording);
    insertHTMLAct_ = makeIdAction("Insert HTML", CommandId::InsertHTML);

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

    computePlotAct_ = makeIdAction("&Compute Plot", CommandId::ComputePlot);
    insertPlotExpressionAct_ = makeIdAction("&Insert Plot Expression", CommandId::InsertPlotExpression);
    removePlotExpressionAct_ = makeIdAction("&Remove Plot Expression", CommandId::RemovePlotExpression);

    for (const IdActionEntry& entry : kDrawingMenu)
        drawingMenuActs_.append(entry.text ? makeIdAction(entry.text, entry.id) : nullptr);
    for (const IdActionEntry& entry : kSlides)
        slideActs_.append(entry.text ? makeIdAction(entry.text, entry.id) : nullptr);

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
    connect(magnificationMapper_, &QSignalMapper::mappedInt, this,
            &QTarvolinWindow::changeMagnification);
    showSymbolsAct_ = makeAction("Show &Symbols");
    connect(showSymbolsAct_, &QAction::triggered, this, &QTarvolinWindow::showSymbols);

    markUnavailable({htmlAct_, kxwebAct_, latexAct_, pageSetupAct_, printAct_, textOptionsAct_, aboutAct_,
                     documentationAct_, samplesAct_});
    initEngineActions();

    connect(qApp, &QCoreApplication::aboutToQuit, this, &QTarvolinWindow::aboutToQuit);
}

void QTarvolinWindow::initMenus()
{
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(tr("&File"));
    fileMenu_->addAction(newAct_);
    fileMenu_->addAction(openAct_);
    fileMenu_->addAction(saveAct_);
    fileMenu_->addAction(saveAsAct_);
    fileMenu_->addSeparator();
    exportMenu_ = fileMenu_->addMenu(tr("Export"));
    exportMenu_->addAction(htmlAct_);
    exportMenu_->addAction(kxwebAct_);
    exportMenu_->addAction(latexAct_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(pageSetupAct_);
    fileMenu_->addAction(printAct_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(closeAct_);
    fileMenu_->addAction(quitAct_);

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

    elementMenu_ = bar->addMenu(tr("Element"));
    elementMenu_->addAction(elementOptionsAct_);
    elementMenu_->addSeparator();
    elementMenu_->addAction(insertRowAct_);
    elementMenu_->addAction(insertColumnAct_);
    elementMenu_->addSeparator();
    elementMenu_->addAction(insertDerivativeAct_);
    elementMenu_->addSeparator();
    elementMenu_->addActions(mathElementActs_);

    formatMenu_ = bar->addMenu(tr("Format"));
    formatMenu_->addActions(characterStyleActs_);
    formatMenu_->addSeparator();
    for (int i = 0; i < 4; ++i)
        formatMenu_->addAction(paragraphFormatActs_[i]);
    listMenu_ = formatMenu_->addMenu(tr("List"));
    for (int i = 4; i < 8; ++i)
        listMenu_->addAction(paragraphFormatActs_[i]);
    for (int i = 8; i < paragraphFormatActs_.size(); ++i)
        formatMenu_->addAction(paragraphFormatActs_[i]);
    formatMenu_->addSeparator();
    formatMenu_->addAction(insertSectionAct_);
    formatMenu_->addAction(insertRecordingAct_);
    formatMenu_->addAction(insertHTMLAct_);

    calculationMenu_ = bar->addMenu(tr("&Calculation"));
    engineMenu_ = calculationMenu_->addMenu(tr("Engine"));
    engineMenu_->addAction(maximaAct_);
    engineMenu_->addAction(mathematicaAct_);
    calculationMenu_->addAction(engineOptionsAct_);
    calculationMenu_->addSeparator();
    calculationMenu_->addAction(startEngineAct_);
    calculationMenu_->addAction(stopEngineAct_);

    plotMenu_ = bar->addMenu(tr("&Plot"));
    plotMenu_->addAction(computePlotAct_);
    plotMenu_->addAction(insertPlotExpressionAct_);
    plotMenu_->addAction(removePlotExpressionAct_);

    drawingMenu_ = bar->addMenu(tr("&Drawing"));
    for (QAction* action : drawingMenuActs_)
        action ? (void)drawingMenu_->addAction(action) : (void)drawingMenu_->addSeparator();

    slidesMenu_ = bar->addMenu(tr("&Slides"));
    for (QAction* action : slideActs_)
        action ? (void)slidesMenu_->addAction(action) : (void)slidesMenu_->addSeparator();

    viewMenu_ = bar->addMenu(tr("View"));
    viewMenu_->addActions(magnificationActs_);
    viewMenu_->addSeparator();
    viewMenu_->addAction(showSymbolsAct_);

    helpMenu_ = bar->addMenu(tr("&Help"));
    helpMenu_->addAction(aboutAct_);
    helpMenu_->addAction(documentationAct_);
    helpMenu_->addAction(samplesAct_);
}

void QTarvolinWindow::initToolbar()
{
    toolBar_ = addToolBar(tr("&Math"));
    toolBar_->setIconSize(QSize(17, 17));
    toolBar_->addActions(mathElementActs_);

    characterPalette_ = new CharacterPalette;
    addDockWidget(Qt::RightDockWidgetArea, characterPalette_);
    characterPalette_->hide();
    characterPalette_->setFloating(true);
    connect(characterPalette_, &CharacterPalette::clicked, view_, &QTarvolinWidget::addMathChar);

    initDocks();
    setUnifiedTitleAndToolBarOnMac(true);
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
    layout->addWidget(pileArea);
    auto* grid = new QGridLayout;
    for (int i = 0; i < drawingToolActs_.size(); ++i) {
        auto* button = new QToolButton;
        button->setDefaultAction(drawingToolActs_[i]);
        grid->addWidget(button, i / 4, i % 4);
    }
    layout->addLayout(grid);
    auto* content = new QWidget;
    content->setLayout(layout);
    drawingDock_->setWidget(content);
    addDockWidget(Qt::RightDockWidgetArea, drawingDock_);
    drawingDock_->setFloating(false);
    drawingDock_->hide();
}

void QTarvolinWindow::showSymbols()
{
    if (characterPalette_)
        characterPalette_->show();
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
