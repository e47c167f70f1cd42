#pragma once
// The ladder designer: a modal, maximised window that edits one ladder file.
// A tool bar of the insertions, the drawing area showing the ladder view, a
// status bar with the cursor cell and the cell's variable; keys, menus and
// the mouse edit the program at the cursor. Saving writes the .ldx file and
// the program's C. Every edit can be undone.
#include "ladder/uLadderView.h"
#include "ui/uLadderHistory.h"
#include "ui/uQtClipboard.h"

#include <QDialog>
#include <functional>
#include <memory>

class IUserDialogs;
class QAction;
class QLabel;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QToolBar;
class TDataModule;
class TLadderFunctionBlock;
class TLadderPaintBox;

class TLadderDesignerForm : public QDialog {
public:
    explicit TLadderDesignerForm(TDataModule& ADataModule, QWidget* AParent = nullptr);
    ~TLadderDesignerForm() override;

    // Sets the file name and loads the file when it exists (the cell width
    // follows its names); a file that cannot be read is reported and the
    // program stays empty.
    void LoadLadder(const QString& AFileName);
    const QString& FileName() const { return FLadderName; }
    TLadderView& View() { return FView; }
    TLadderList& Ladder() { return *FView.LadderList(); }
    // No change since the last save (or since the file was opened).
    bool IsSaved() const;

    // ---- commands (also on the keys, menus and tool bar) -----------------------
    // Ctrl+S: the .ldx file and the program's C; false when the file name is
    // blank or writing failed.
    bool Save();
    bool SaveAs();
    void NewProgram();
    void OpenProgram();
    void Undo();
    void Redo();
    void FindTag();
    void FindNext(bool bForward);
    // The program's C as the build command shows it (empty on a fault, reported).
    QString BuildText();
    QAction* Action(const QString& AName) const;

    // ---- hooks (platform dialogs unless a test sets its own) ------------------
    // Runs a modal dialog; file choices (title, start folder, filter) answer
    // the chosen file or empty.
    std::function<int(QDialog&)> execDialog;
    using TFileChooser = std::function<QString(const QString&, const QString&, const QString&)>;
    TFileChooser askOpenFile;
    TFileChooser askSaveFile;
    // Replaces the desktop's clipboard (tests; null: the desktop's).
    void setClipboard(IClipboard* AClipboard);

    // Closing asks to save unsaved changes (Yes saves).
    void done(int AResult) override;

private:
    friend class TLadderPaintBox;
    struct TCommand;

    void layOut();
    QStatusBar* createStatusBar();
    void createActions();
    void createInsertions();
    void createCommands();
    void createMenus(QMenuBar* AMenus);
    void createToolBar(QToolBar* ABar);
    QAction* addCommand(const QString& AName, const QString& AText, const QList<QKeySequence>& AKeys,
                        const std::function<void()>& ARun);
    // A key of the drawing area: a command's key, a cursor key, Space, Esc,
    // Del or a letter; false when it means nothing here.
    bool handleKey(QKeyEvent* AEvent);
    bool cursorKey(int AKey, Qt::KeyboardModifiers AModifiers);
    void typeKey(QChar AKey);

    // ---- edits -----------------------------------------------------------------
    // Adds a node at the cursor when the focused node allows it.
    void insert(TLadderNodeClass AClass, TConnectType AConnect, TInsertType AInsert, int AAllowed);
    void insertCoil();
    void insertFunctionBlock(TConnectType AConnect, TInsertType AInsert, int AAllowed);
    void insertComment();
    void toggleType();
    void deleteAtCursor();
    void moveRung(bool bUp);
    void newRung(bool bAfter);
    void duplicate();
    void copy();
    void cut();
    void paste();
    void doubleClick();
    void editLabel(class TLadderRungHead* AHead);
    void editJump(class TLadderJump* AJump);
    void editComment(class TLadderComment* AComment);
    bool editVariable(PLadderVar& AVar);
    void editFunctionBlock(TLadderFunctionBlock* ABlock, QPoint ACell);
    bool selectFunctionBlock(TLadderFunctionBlock* ABlock);
    void showBuildText();
    // Notes the entry under the cursor before an edit (its text changes).
    void beginEdit();
    // Lays out, records the undo state, repaints.
    void edited();
    void restore(const TLadderState& AState, QPoint AOrigin, QPoint AFocus);
    TLadderState state();
    void setFileName(const QString& AFileName);
    bool saveLadderFile(const QString& AFileName);
    void askToSave();
    bool confirmSkippedContent();
    bool confirmReplacingUnreadFile(const QString& AFileName);
    // The cursor to a cell of the program, scrolling as needed.
    void gotoCell(QPoint ACell);

    // ---- showing ---------------------------------------------------------------
    // Paints the whole drawing area again.
    void refresh();
    // The view asks for a repaint: when only the cursor moved, only its old
    // and new cells are painted again.
    void viewRefreshed();
    void updateStatus();
    void updateScrollBars();
    QString startFolder() const;

    TDataModule& FDm;
    IUserDialogs& dialogs() const;
    TLadderView FView;
    QString FLadderName;
    TLadderHistory FHistory;
    TLadderTextCache FTextCache;
    const TLadderNode* FEditEntry = nullptr;
    // What the picture shows: the view's origin and cursor, the area's size and the cell width.
    struct TShown {
        QPoint Origin{-1, -1};
        QPoint Focus;
        QSize Size;
        int CellWidth = 0;
    } FShown;
    QByteArray FSavedText;
    TQtClipboard FDesktopClipboard;
    TLadderPaintBox* FPaintBox;
    QLabel* FCellPanel;
    QLabel* FNamePanel;
    QScrollBar* FHorzBar;
    QScrollBar* FVertBar;
    std::vector<QAction*> FActions;
    bool FClosing = false;
    // The file named FLadderName exists but could not be read.
    bool FUnreadFile = false;
};

// Opens the designer on a ladder file, modally, maximised.
void OpenLadderDesigner(TDataModule& ADataModule, const QString& AFileName, QWidget* AParent);
