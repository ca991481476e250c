// The main window: one per document, holding the document view in a scroll
// area with the menus, the math toolbar, the docks and floating palettes, the
// modified mark and the close protocol. Its actions and menus are built in
// QTarvolinWindowActions.cpp; the file flows in QTarvolinWindowFiles.cpp.
#pragma once

#include "app/TDocumentFile.h"
#include "document/EDocumentListener.h"
#include "framework/TCommandTable.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QDocumentReading;
class CharacterPalette;
class QDockWidget;
class QMenu;
class QMessageBox;
class QSignalMapper;
class QToolBar;
class QTarvolinWidget;
class DDrawingEnvironment;
class QPileDisplayWidget;
class QVarDisplayCluster;
class DPile;
class ERecordingSection;
class RecordingPalette;

class QTarvolinWindow : public QMainWindow, public EDocumentListener {
    Q_OBJECT

public:
    explicit QTarvolinWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QTarvolinWindow() override;

    QTarvolinWidget* getView() const { return view_; }
    // Makes the window as wide as the whole page of its document needs, with
    // what stands beside the page, but no wider than the screen area given,
    // and centres it there. A window fits itself to its own screen's area as
    // it is made.
    void fitToScreenArea(const QRect& available);
    QString getCurrentFile() const { return currentFile_; }
    QString getCurrentDirectory() const { return currentDirectory_; }
    QString getEngineName() const { return engineName_; }
    bool isCloseAllowed() const { return closeAllowed_; }

    void loadSettings();
    // Opens a document of the Documentation folder in a new window as an
    // untitled copy; a missing one gives a message. Answers the new window.
    QTarvolinWindow* openHelpDocument(const QString& name);
    void writeSettings() {}
    // True only while the whole document is empty and unchanged, so that a
    // file opened from outside may take this window's place without losing work.
    bool isEmpty() const;
    // The document was changed: modified mark on, Save enabled, closing asks.
    void documentWasModified();
    void documentModified(EDocument*) override { documentWasModified(); }
    void setCurrentFile(const QString& fileName);
    // Loads a file into this window's view; failures show the read error.
    void loadFile(const QString& fileName);
    // Shows a document read from the named file. A document converted from
    // the older format takes the name of its source with ".tvdc" and is
    // marked converted until it is first saved.
    void takeLoadedDocument(const QString& fileName, TDocumentFile::Loaded loaded);
    bool isConverted() const { return converted_; }
    bool saveFile(const QString& fileName);
    // A long document shows its first screen while the rest is read between
    // events; this reads all that is left now. False when the rest turned
    // out damaged (the window then shows the part read, untitled).
    bool finishReading();
    // Any thread: the message is shown on the GUI thread.
    void showMessage(const QString& title, const QString& message);

    // Floaters, driven by the view's palette requests.
    bool drawingFloatersVisible() const;
    void showDrawingFloaters(DDrawingEnvironment* drawing);
    void hideDrawingFloaters();
    void updateDrawingFloaters(DPile* pile);
    void updateVariableDisplay(DDrawingEnvironment* drawing);
    // The drawing the floaters show now (null when they are hidden).
    DDrawingEnvironment* floaterDrawing() const { return floaterDrawing_; }
    QPileDisplayWidget* pileDisplay() const { return pileDisplay_; }
    QVarDisplayCluster* variableCluster() const { return variableCluster_; }
    bool recordingFloaterVisible() const;
    void showRecordingFloater(ERecordingSection* section);
    void hideRecordingFloater();
    // The section the recording palette acts on (null when none).
    ERecordingSection* recordingFloaterSection() const;
    // Made just after start-up (its window too), or at its first use.
    RecordingPalette* recordingPalette();

    void synchMagnificationActions();

    QSize sizeHint() const override { return QSize(870, 900); }

    // For inspection: the actions by menu, the drawing dock, the toolbar.
    QMenu* fileMenu() const { return fileMenu_; }
    QAction* saveAction() const { return saveAct_; }
    QToolBar* mathToolBar() const { return toolBar_; }
    // Made at their first use: the first window shows neither.
    QDockWidget* drawingDock();
    CharacterPalette* characterPalette();
    QAction* showSymbolsAction() const { return showSymbolsAct_; }
    QAction* startEngineAction() const { return startEngineAct_; }
    QAction* stopEngineAction() const { return stopEngineAct_; }
    const QList<QAction*>& magnificationActions() const { return magnificationActs_; }
    QMessageBox* saveChangesBox() const { return saveChangesBox_; }

signals:
    void postMessage(QString title, QString message);

public slots:
    void aboutToQuit();
    void doPostMessage(QString title, QString message);
    void finishClose(int sheetValue);
    void newFile();
    void open();
    bool save();
    bool saveAs();
    void changeMagnification(int step);
    void showSymbols();
    // Types a character of a palette into the active window's document (the
    // palette may belong to a window behind it) and gives that page the
    // keyboard.
    void typePaletteCharacter(const QString& text);
    // The Calculation menu's engine commands.
    void chooseEngine(const QString& name);
    void startEngine();
    void stopEngine();
    void engineOptions();
    void pageSetup();
    void print();
    void textOptions();
    void about();
    void documentation();
    void gallery();
    void exportTeX();
    void exportHTML();
    void exportJSON();
    // Takes the keyboard back from a menu bar that holds it with no menu open.
    void releaseMenuBarKeyboard();

    // The main window the user works in: the active one, or when a palette
    // or another floating window is active, the main window active last;
    // null when there is none.
    static QTarvolinWindow* activeMainWindow();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Gives the engine another window's view when it reports to this one's.
    void handEngineToAnotherWindow();
    // The document file's name up to its first dot, or "untitled".
    QString documentBaseName() const;
    // Opens the export file, runs the writer (which answers a report of its
    // pictures, empty when there is nothing to say) and shows what failed.
    template <typename Write>
    bool writeExport(const QString& fileName, Write write);
    void initActions();
    void initMenus();
    void initToolbar();
    void initDocks();
    void initEngineActions();
    // The engine actions as the current gateway's state asks: while an
    // engine runs (or starts) only Stop is offered; while none runs the
    // choice, its options and Start are; with no engine chosen that can run,
    // neither Start, Stop nor the options.
    void syncEngineActions();
    // Follows the current gateway's own changes (ready, or ended by itself).
    void watchGateway();
    void initPrintingAndHelpActions();
    // Engine choice, start and options are offered only while no engine runs.
    void enableEngineChoice(bool enabled);
    // Adds a menu a descriptor table handed, with its submenus and separators.
    void placeMenu(const TCommandTable::Menu& menu);
    // The action of a command id, or null.
    QAction* idAction(int commandId) const;
    void maybeSave();
    QAction* makeAction(const char* text, const char* shortcut = nullptr);
    QAction* makeIdAction(const char* text, int commandId, const char* shortcut = nullptr,
                          const char* icon = nullptr);

    QTarvolinWidget* view_ = nullptr;
    QString currentFile_;
    // The rest of the document shown, while it is still being read.
    QPointer<QDocumentReading> reading_;
    QString currentDirectory_;
    QString engineName_;

    QMenu* fileMenu_ = nullptr;
    QAction* newAct_ = nullptr;
    QAction* openAct_ = nullptr;
    QAction* saveAct_ = nullptr;
    QAction* saveAsAct_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QAction* htmlAct_ = nullptr;
    QAction* kxwebAct_ = nullptr;
    QAction* latexAct_ = nullptr;
    QAction* pageSetupAct_ = nullptr;
    QAction* printAct_ = nullptr;
    QAction* closeAct_ = nullptr;
    QAction* quitAct_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QAction* textOptionsAct_ = nullptr;
    QMenu* calculationMenu_ = nullptr;
    QMenu* engineMenu_ = nullptr;
    QAction* maximaAct_ = nullptr;
    QAction* mathematicaAct_ = nullptr;
    QAction* engineOptionsAct_ = nullptr;
    QAction* startEngineAct_ = nullptr;
    QAction* stopEngineAct_ = nullptr;
    QSignalMapper* magnificationMapper_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QList<QAction*> magnificationActs_;
    QAction* showSymbolsAct_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* aboutAct_ = nullptr;
    QAction* documentationAct_ = nullptr;
    QAction* samplesAct_ = nullptr;

    QToolBar* toolBar_ = nullptr;
    CharacterPalette* characterPalette_ = nullptr;
    RecordingPalette* recordingPalette_ = nullptr;
    QDockWidget* drawingDock_ = nullptr;
    QPileDisplayWidget* pileDisplay_ = nullptr;     // in the dock's scroll area
    QVarDisplayCluster* variableCluster_ = nullptr; // below the tools
    DDrawingEnvironment* floaterDrawing_ = nullptr;
    bool closeAllowed_ = true;
    // The document came from the older format and was not yet saved.
    bool converted_ = false;
    QMessageBox* saveChangesBox_ = nullptr;
};
