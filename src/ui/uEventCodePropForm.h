#pragma once
// The event-code editor ("Event Editor "): edits an event property, the name
// of a C handler function, together with the frame's user header that holds
// the function. Beside the header's text it lists the frame's widgets, the
// functions of the header and the panel run time's functions, any of which a
// double click inserts at the caret.
#include "ui/uEventCodeParser.h"
#include "ui/uFindReplaceDialog.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QKeySequence;
class QMenu;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QsciLexerCPP;
class QsciScintilla;
class TDataModule;
class TEventCodeProp;
class TFlexControl;
class TFlexCustomScheme;

// The control whose event a property is, and the frame whose user header
// holds the handlers: the active frame of the control's document. Both null
// when the property belongs to no control of a document with a frame.
struct TEventTarget {
    TFlexControl* Control = nullptr;
    TFlexCustomScheme* Frame = nullptr;
};
TEventTarget EventTargetOf(TEventCodeProp& AProp);

// The handler a property of a control is given by default: the control's
// name, its identifier and the property's name ("%s%d%s").
QString DefaultHandlerName(const TFlexControl& AControl, const QString& APropName);
// The lines of a new handler's stub: the signature (the widget's parameter
// list, none for a frame), the braces around an empty line and an empty line
// after them; a radio button's stub explains its ucValue in six comment lines.
QStringList HandlerStubLines(const TFlexControl& AControl, const QString& AName);

class TEventCodePropForm : public QDialog {
public:
    // Opens the property's frame header (ATarget from EventTargetOf, with a
    // frame) as the opening steps say: the property may change here already.
    TEventCodePropForm(TDataModule& ADataModule, TEventCodeProp& AProp, const TEventTarget& ATarget,
                       QWidget* Parent = nullptr);
    ~TEventCodePropForm() override;

    // The user header's full path.
    QString FileName() const { return FFileName; }
    // Set once the header has been written.
    bool ReloadFile() const { return FReloadFile; }

    // ---- commands
    bool SaveFile();
    void SaveAndClose();
    void CloseCancel();
    void OkClick();
    void NewEvent(const QString& AName);
    // "&Refresh": writes the header and lists its functions again.
    void WriteAndRefresh();
    // Lists the functions of the header as last saved.
    void RefreshFunctionList();
    // Replaces the selection with AText; a "*|*" in it marks the caret's place.
    void InsertText(const QString& AText);
    void InsertDate();
    void InsertCommentHeader();
    void IndentSelection(bool AIndent);
    void CommentSelection();
    void UncommentSelection();
    void ShowFind(bool AReplace);
    // Searches with the dialog's settings; ADown forces a direction.
    bool SearchAgain(std::optional<bool> ADown = std::nullopt);
    void ReplaceOnce();
    int ReplaceAll();
    void GotoLine();
    void ApiReference();
    // Double click on a function: closes with OK as the user's choice.
    void ChooseFunction(int ARow);

    QAction* action(const QString& AName) const;
    QStringList FunctionNames() const;
    QString SelectedFunction() const;
    TSearchOptions Search;

    // Told, as the editor goes, the header's path and whether it was written.
    std::function<void(const QString& AFileName, bool AWritten)> OnClosed;
    // Opens a document with the system's default program.
    std::function<bool(const QString& AFileName)> OpenDocument;

    QsciScintilla* Editor;
    QMenuBar* Menu;
    QTabWidget* Pages;
    QListWidget* lbWidgets;
    QListWidget* lbClasses;
    QTreeWidget* tvApis;
    QLineEdit* edLine;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnRefresh;
    QPushButton* btnGotoLine;
    TFindReplaceDialog* FindDialog = nullptr;

protected:
    void reject() override;

private:
    void buildLayout();
    QWidget* buildToolRow();
    QWidget* buildPages();
    void buildMenus();
    // A menu entry captioned by the language text AKey ("Section.Key"), named by its key.
    void addCommand(QMenu* AMenu, const QString& AKey, const QKeySequence& AShortcut, const std::function<void()>& ARun);
    void freeShortcuts();
    void fillWidgets();
    void fillApis();
    void open();
    bool selectFunction(const QString& AName);
    void linkProperty(const QString& AName);
    void caretToLastLineWith(const QString& AText);
    void caretToLine(int ALine, int AVirtualColumn = 0);
    bool writeFile();
    void closeWith(int AResult);
    void linkChosenFunction();
    void showCompletion();
    QString eol() const;
    std::pair<int, int> selectedLines() const;
    template <typename F>
    void asOneStep(F AEdit);

    TDataModule& FDm;
    TEventCodeProp& FProp;
    TEventTarget FTarget;
    QString FFileName;
    bool FReloadFile = false;
    bool FChosenByUser = false;
    bool FUnreadable = false;
    QString FDefaultName;
    QsciLexerCPP* FLexer;
    TEventCodeParser FParser;
    // The functions of the header: name to the line of its definition.
    QMap<QString, int> FStatementList;
    QStringList FCompletionNames;
    QString MsgReplaceEventLink;
    QString MsgNotSaveWantQuit;
};
