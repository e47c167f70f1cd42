/*
 * Runs the dialog that ties an event property of a panel control to a handler function in the
 * frame's user header. Opening reads the header into a QScintilla editor and parses its functions
 * into lbClasses and FStatementList (name to 1-based line). It then links the property to a
 * handler, appending and saving a new stub if needed. Saving writes the whole text and sets
 * FReloadFile, which the destructor hands to OnClosed. Every close goes through closeWith, which
 * guards unsaved edits and relinks only on acceptance.
 */
#include "ui/uEventCodePropForm.h"

#include "document/uFlexPanel.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexScheme.h"
#include "document/uFlexWidget.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "project/uUserDialogs.h"
#include "project/uUserHeader.h"
#include "ui/uDialogParts.h"
#include "ui/uEventCodeApis.h"
#include "ui/uInspectorControlList.h"
#include "ui/uScriptChildForm.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {

// At most this many entries of the inspector's control list are offered.
const int MaxWidgetEntries = 120;
// Marks where the caret goes in inserted text: InsertText removes it and puts the caret there, so
// "f(*|*)" inserts "f()" with the caret between the parentheses.
const QString CaretMarker = QStringLiteral("*|*");

// The editor's font size: "CodeEditorFontSize" of the user settings, 12
// when it is missing or outside 4 to 80.
int codeFontSize(const TDataModule& ADm)
{
    const int size = ADm.UserConfigIni()->ReadInteger(QStringLiteral("System"), QStringLiteral("CodeEditorFontSize"), 12);
    return size < 4 || size > 80 ? 12 : size;
}

// Today's date in the system locale's short format, used by the date and comment-header inserts.
QString shortDate() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

// The index of the first character above the blank (code 32), or -1.
int firstNonBlank(const QString& ALine)
{
    // Tabs and every other control character are at or below 32, so they are skipped like spaces;
    // an empty or all-blank line gives -1.
    for (int i = 0; i < ALine.size(); ++i)
        if (ALine.at(i).unicode() > 32)
            return i;
    return -1;
}

// Mirrors the node tree recursively: top-level nodes go straight into the tree widget and deeper
// ones under their parent item; a leaf's empty Children ends the recursion.
void addApiNodes(QTreeWidgetItem* AParent, QTreeWidget* ATree, const std::vector<TApiNode>& ANodes)
{
    for (const TApiNode& node : ANodes) {
        auto* item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(ATree);
        item->setText(0, node.Text);
        addApiNodes(item, ATree, node.Children);
    }
}

} // namespace

// The property's owner's owner must be a flex control whose panel has an active scheme; otherwise
// an empty target comes back. The form dereferences both Control and Frame, so it needs a filled
// target.
TEventTarget EventTargetOf(TEventCodeProp& AProp)
{
    auto* control = dynamic_cast<TFlexControl*>(AProp.Owner() ? AProp.Owner()->Owner() : nullptr);
    TFlexPanel* panel = control ? control->Owner() : nullptr;
    if (!panel || !panel->ActiveScheme())
        return {};
    return {control, panel->ActiveScheme()};
}

// Control name, numeric ID and property name run together. For example, a control "Button" with ID
// 3 and property "OnClick" gives "Button3OnClick".
QString DefaultHandlerName(const TFlexControl& AControl, const QString& APropName)
{
    return AControl.Name() + QString::number(AControl.ID()) + APropName;
}

// Widgets supply their parameter list through Proto(), and other controls get an empty one; radio
// buttons add a comment block. The lines always end with an empty line, "}" and an empty line,
// which NewEvent relies on to put the caret inside the braces.
QStringList HandlerStubLines(const TFlexControl& AControl, const QString& AName)
{
    const auto* widget = dynamic_cast<const TFlexWidget*>(&AControl);
    QStringList lines{widget ? QStringLiteral("void %1(%2)").arg(AName, widget->Proto())
                             : QStringLiteral("void %1()").arg(AName),
                      QStringLiteral("{")};
    if (dynamic_cast<const TFlexRadioButton*>(&AControl))
        lines << QStringLiteral("   //") << QStringLiteral("   // ucValue is the serial number of the selected RadioButton in the ")
              << QStringLiteral("   // RadioGroup which contains this Radio Button. The RadioButton which ")
              << QStringLiteral("   // triggers this OnRadioChange event handler is not necessarily the ")
              << QStringLiteral("   // same as the selected RadioButton. ") << QStringLiteral("   //");
    lines << QString() << QStringLiteral("}") << QString();
    return lines;
}

// ------------------------------------------------------------------ opening

TEventCodePropForm::TEventCodePropForm(TDataModule& ADataModule, TEventCodeProp& AProp, const TEventTarget& ATarget,
                                       QWidget* Parent)
    : QDialog(Parent), Editor(Named(new QsciScintilla, "CodeEditor", "Code editor")),
      Menu(Named(new QMenuBar, "Menu", "Menu")), Pages(Named(new QTabWidget, "Pages", "Pages")),
      lbWidgets(Named(new QListWidget, "lbWidgets", "Widgets")), lbClasses(Named(new QListWidget, "lbClasses", "Classes")),
      tvApis(Named(new QTreeWidget, "tvApis", "APIs")), edLine(Named(new QLineEdit("1"), "edLine", "Line number")),
      FDm(ADataModule), FProp(AProp), FTarget(ATarget), FLexer(new QsciLexerCPP(Editor))
{
    setObjectName(QStringLiteral("EventCodePropForm"));
    setWindowTitle(QStringLiteral("Event Editor "));
    // Both messages come from the language tables; MsgReplaceEventLink is a format that
    // linkChosenFunction fills with the old and new names.
    MsgReplaceEventLink = LangStr("ProgrammingWindow.MsgReplaceEventLink");
    MsgNotSaveWantQuit = LangStr("ProgrammingWindow.MsgNotSaveWantQuit");
    // A replaceable hook; by default the system opens the file through its local URL.
    OpenDocument = [](const QString& AFile) { return QDesktopServices::openUrl(QUrl::fromLocalFile(AFile)); };
    // The font size comes from the user settings; indentation steps are two columns, while a tab
    // shows as four.
    SetUpCodeEditor(*Editor, *FLexer, FDm, codeFontSize(FDm));
    Editor->setIndentationWidth(2);
    Editor->setTabWidth(4);
    buildLayout();
    buildMenus();
    // open() needs the editor, lists and menus built first, because it fills lbWidgets and
    // lbClasses and may append a stub.
    open();
}

TEventCodePropForm::~TEventCodePropForm()
{
    // OnClosed learns the header path and whether any write succeeded while the dialog lived, even
    // if it was cancelled after a save.
    if (OnClosed)
        OnClosed(FFileName, FReloadFile);
}

void TEventCodePropForm::buildLayout()
{
    // The side lists use the editor's font size, so names read alike in both.
    QFont listFont = font();
    listFont.setPointSize(codeFontSize(FDm));
    for (QWidget* w : std::initializer_list<QWidget*>{lbWidgets, lbClasses, tvApis})
        w->setFont(listFont);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(Editor);
    splitter->addWidget(buildPages());
    // Only the editor grows when the dialog widens; the pages keep their width.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({640, 300});
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(Menu);
    layout->addWidget(buildToolRow());
    layout->addWidget(splitter, 1);
    resize(960, 640);
    // Every typed character may open the completion list.
    connect(Editor, &QsciScintillaBase::SCN_CHARADDED, this, [this](int) { showCompletion(); });
}

QWidget* TEventCodePropForm::buildToolRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    btnOK = Named(new QPushButton(LangStr(QStringLiteral("Buttons.OK"))), "btnOK", "OK");
    btnCancel = Named(new QPushButton(LangStr(QStringLiteral("Buttons.Cancel"))), "btnCancel", "Cancel");
    btnRefresh = Named(new QPushButton(QStringLiteral("Refresh")), "btnRefresh", "Refresh");
    btnGotoLine = Named(new QPushButton(LangStr("ProgrammingWindow.GotoLineButton")), "btnGotoLine", "Goto Line");
    edLine->setMaximumWidth(80);
    for (QPushButton* b : {btnOK, btnCancel, btnRefresh, btnGotoLine}) {
        // No button is auto-default, so Return in edLine only runs GotoLine and cannot also close
        // the dialog through a default button.
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    layout->addWidget(edLine);
    layout->addStretch();
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    // Cancel goes through closeWith, so unsaved edits are asked about.
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeWith(Rejected); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { RefreshFunctionList(); });
    connect(btnGotoLine, &QPushButton::clicked, this, [this] { GotoLine(); });
    connect(edLine, &QLineEdit::returnPressed, this, [this] { GotoLine(); });
    return row;
}

QWidget* TEventCodePropForm::buildPages()
{
    Pages->addTab(lbWidgets, QStringLiteral("Widgets"));
    Pages->addTab(lbClasses, QStringLiteral("Classes"));
    Pages->addTab(tvApis, QStringLiteral("APIs"));
    tvApis->setHeaderHidden(true);
    fillApis();
    // A double click on a widget or API entry inserts its text over the selection.
    connect(lbWidgets, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { InsertText(i->text()); });
    connect(tvApis, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { InsertText(i->text(0)); });
    // A single click only moves the caret to the definition (stored 1-based, hence -1). An unknown
    // name gives 0, so -1, which caretToLine clamps to the first line.
    connect(lbClasses, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        caretToLine(FStatementList.value(i->text()) - 1);
        Editor->setFocus();
    });
    // A double click chooses the function and closes as accepted, which may replace an existing
    // link after asking.
    connect(lbClasses, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { ChooseFunction(lbClasses->row(i)); });
    return Pages;
}

void TEventCodePropForm::addCommand(QMenu* AMenu, const QString& AKey, const QKeySequence& AShortcut,
                                    const std::function<void()>& ARun)
{
    // The caption comes from the language key. The object name is the key after its first dot
    // ("ProgrammingWindow.SaveFile" gives "SaveFile"), which action() looks up. Adding the action
    // to the dialog makes its shortcut work wherever focus is and lets freeShortcuts find it.
    auto* action = AMenu->addAction(LangStr(AKey));
    action->setObjectName(AKey.section(QLatin1Char('.'), 1));
    action->setShortcut(AShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, ARun);
}

void TEventCodePropForm::buildMenus()
{
    QMenu* file = Menu->addMenu(LangStr("ProgrammingWindow.File"));
    addCommand(file, "ProgrammingWindow.SaveFile", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveFile(); });
    addCommand(file, "ProgrammingWindow.SaveClose", QKeySequence(Qt::CTRL | Qt::Key_K), [this] { SaveAndClose(); });
    addCommand(file, "ProgrammingWindow.Close", QKeySequence(Qt::CTRL | Qt::Key_L), [this] { CloseCancel(); });
    QMenu* edit = Menu->addMenu(LangStr("ProgrammingWindow.Edit"));
    // Appends another stub under the default name computed in open().
    addCommand(edit, "ProgrammingWindow.NewEvent", QKeySequence(), [this] { NewEvent(FDefaultName); });
    addCommand(edit, "ProgrammingWindow.Refresh", QKeySequence(Qt::CTRL | Qt::Key_R), [this] { WriteAndRefresh(); });
    QMenu* insert = edit->addMenu(LangStr("ProgrammingWindow.Insert"));
    addCommand(insert, "ProgrammingWindow.Date", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { InsertDate(); });
    addCommand(insert, "ProgrammingWindow.CommentHeader", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { InsertCommentHeader(); });
    QMenu* selection = edit->addMenu(LangStr("ProgrammingWindow.Selection"));
    addCommand(selection, "ProgrammingWindow.Indent", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), [this] { IndentSelection(true); });
    addCommand(selection, "ProgrammingWindow.Unindent", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), [this] { IndentSelection(false); });
    addCommand(selection, "ProgrammingWindow.Comment", QKeySequence(Qt::CTRL | Qt::Key_M), [this] { CommentSelection(); });
    addCommand(selection, "ProgrammingWindow.Uncomment", QKeySequence(Qt::CTRL | Qt::Key_U), [this] { UncommentSelection(); });
    QMenu* search = Menu->addMenu(LangStr("ProgrammingWindow.Search"));
    addCommand(search, "ProgrammingWindow.Find", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { ShowFind(false); });
    addCommand(search, "ProgrammingWindow.Replace", QKeySequence(Qt::CTRL | Qt::Key_H), [this] { ShowFind(true); });
    addCommand(search, "ProgrammingWindow.SearchNext", QKeySequence(Qt::Key_F3), [this] { SearchAgain(true); });
    addCommand(search, "ProgrammingWindow.SearchPrevious", QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { SearchAgain(false); });
    addCommand(search, "ProgrammingWindow.GotoLine", QKeySequence(Qt::CTRL | Qt::Key_G), [this] { edLine->setFocus(); edLine->selectAll(); });
    QMenu* help = Menu->addMenu(QStringLiteral("Help"));
    QAction* reference = help->addAction(QStringLiteral("API reference"));
    reference->setObjectName(QStringLiteral("ApiReference"));
    connect(reference, &QAction::triggered, this, [this] { ApiReference(); });
    // Escape closes like "C&lose", also from the editor (it first ends a completion list).
    auto* escape = new QAction(this);
    escape->setObjectName(QStringLiteral("Escape"));
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escape);
    connect(escape, &QAction::triggered, this, [this] {
        if (Editor->isListActive())
            Editor->cancelList();
        else
            CloseCancel();
    });
    // Must run after every shortcut action is added, since it reads them from actions().
    freeShortcuts();
}

// The editor's own key bindings give way to the menu's shortcuts.
void TEventCodePropForm::freeShortcuts()
{
    // Only the first key combination of each shortcut counts, packed as modifiers OR key, the form
    // QScintilla's commands compare. Any command bound to it as primary or alternate key is
    // unbound; actions without a shortcut give 0 and change nothing.
    QsciCommandSet* commands = Editor->standardCommands();
    for (QAction* a : actions()) {
        const QKeyCombination shortcut = a->shortcut().isEmpty() ? QKeyCombination() : a->shortcut()[0];
        const int key = shortcut.key() == Qt::Key_unknown ? 0 : int(shortcut.keyboardModifiers()) | int(shortcut.key());
        for (QsciCommand* command : commands->commands()) {
            if (key && command->key() == key)
                command->setKey(0);
            if (key && command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
}

void TEventCodePropForm::fillWidgets()
{
    // Lists the control-list entries of the control's panel for the frame, stopping at
    // MaxWidgetEntries or at the first entry with empty text, whichever comes first.
    const auto entries = ControlListEntries(FTarget.Control->Owner(), FTarget.Frame);
    for (size_t i = 0; i < entries.size() && int(i) < MaxWidgetEntries && !entries[i].Text.isEmpty(); ++i)
        lbWidgets->addItem(entries[i].Text);
}

void TEventCodePropForm::fillApis()
{
    // The same run-time names also feed completion.
    addApiNodes(nullptr, tvApis, EventCodeApiTree());
    FCompletionNames = EventCodeApiNames();
}

void TEventCodePropForm::open()
{
    // The path comes from the project folder and the frame's name; a missing file is no error, the
    // editor simply starts empty.
    FFileName = UserHeaderPath(FDm.ProjectDir(), FTarget.Frame->Name());
    setWindowTitle(FFileName);
    fillWidgets();
    if (QFileInfo::exists(FFileName)) {
        try {
            SetCodeEditorText(*Editor, Platform::DecodeText(Platform::ReadFileBytes(FFileName)));
        } catch (const Exception& e) {
            // A header that cannot be read is neither linked nor written over.
            FDm.Dialogs().error(e.Message());
            // writeFile refuses every save from now on, and returning here leaves the property as
            // it was, since it is only cleared further down.
            FUnreadable = true;
            Editor->setReadOnly(true);
            return;
        }
    }
    // The function list must be parsed before a handler is chosen below.
    RefreshFunctionList();
    // Only the property's first item counts as the linked name.
    const QString current = FProp.Items().value(0).trimmed();
    FDefaultName = DefaultHandlerName(*FTarget.Control, FProp.Name()).trimmed();
    // The link is cleared, then set by one of the branches below, tried in order: current handler
    // if parsed, default name if parsed, current name anywhere in the text, else the default name.
    FProp.setItems({});
    if (selectFunction(current))
        linkProperty(current);
    else if (selectFunction(FDefaultName))
        linkProperty(FDefaultName);
    else if (!current.isEmpty() && Editor->text().contains(current))
        linkProperty(current);  // a function the parser did not recognise
    else {
        // A plain text search, so the default name appearing anywhere, even in a comment, stops a
        // stub from being added.
        if (!Editor->text().contains(FDefaultName))
            NewEvent(FDefaultName);
        linkProperty(FDefaultName);
    }
    // This overrides the caret that selectFunction set: the last line containing the linked name
    // wins, even a call or comment below the definition.
    caretToLastLineWith(FProp.Items().value(0));
    Editor->setFocus();
}

void TEventCodePropForm::linkProperty(const QString& AName) { FProp.setItems({AName}); }

bool TEventCodePropForm::selectFunction(const QString& AName)
{
    // Names match case-insensitively, but the line is looked up by the list's own spelling, so
    // "onclick" finds "OnClick" and its line; an empty name never matches.
    for (int row = 0; !AName.isEmpty() && row < lbClasses->count(); ++row) {
        if (lbClasses->item(row)->text().compare(AName, Qt::CaseInsensitive) != 0)
            continue;
        lbClasses->setCurrentRow(row);
        caretToLine(FStatementList.value(lbClasses->item(row)->text()) - 1);
        return true;
    }
    return false;
}

void TEventCodePropForm::caretToLastLineWith(const QString& AText)
{
    // Searches from the last line upward; empty text or no match leaves the caret where it is.
    for (int line = Editor->lines() - 1; !AText.isEmpty() && line >= 0; --line)
        if (Editor->text(line).contains(AText)) {
            caretToLine(line);
            return;
        }
}

// A column past the end of the line is held as virtual space: what is
// typed there comes after blanks that fill the gap.
void TEventCodePropForm::caretToLine(int ALine, int AVirtualColumn)
{
    // Clamping keeps any number on the document: -1 lands on the first line, and a number past the
    // end on the last.
    const int line = std::clamp(ALine, 0, std::max(0, Editor->lines() - 1));
    Editor->setCursorPosition(line, 0);
    if (AVirtualColumn > 0) {
        // Caret and anchor of the main selection (number 0) get the same virtual column, so
        // nothing is selected.
        Editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, long(AVirtualColumn));
        Editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, long(AVirtualColumn));
    }
    Editor->ensureLineVisible(line);
}

QString TEventCodePropForm::eol() const
{
    // Inserted line breaks follow the editor's end-of-line mode; any mode other than Unix or old
    // Mac gives CR LF.
    switch (Editor->eolMode()) {
    case QsciScintilla::EolUnix: return QStringLiteral("\n");
    case QsciScintilla::EolMac: return QStringLiteral("\r");
    default: return QStringLiteral("\r\n");
    }
}

// ------------------------------------------------------- function list, files

void TEventCodePropForm::RefreshFunctionList()
{
    // The selection is kept by name across the reparse when it still exists; otherwise the first
    // row is selected.
    const QString selected = SelectedFunction();
    FStatementList.clear();
    lbClasses->clear();
    // Parses the file on disk, not the editor text, so unsaved edits do not show in the list until
    // written.
    for (const auto& [name, line] : FParser.Functions(FFileName)) {
        // A name that appears twice is listed only once.
        if (!FStatementList.contains(name))
            lbClasses->addItem(name);
        FStatementList.insert(name, line);
    }
    const auto kept = lbClasses->findItems(selected, Qt::MatchExactly);
    if (!kept.isEmpty())
        lbClasses->setCurrentItem(kept.first());
    else if (lbClasses->count() > 0)
        lbClasses->setCurrentRow(0);
}

QStringList TEventCodePropForm::FunctionNames() const
{
    // The names in list order, one per listed function.
    QStringList names;
    for (int row = 0; row < lbClasses->count(); ++row)
        names << lbClasses->item(row)->text();
    return names;
}

QString TEventCodePropForm::SelectedFunction() const
{
    // Empty when the list has no current item.
    return lbClasses->currentItem() ? lbClasses->currentItem()->text() : QString();
}

bool TEventCodePropForm::writeFile()
{
    // Writes the whole text as UTF-8 with a byte-order mark through an atomic write. A failure
    // shows its message and returns false, leaving FReloadFile alone. Success sets FReloadFile but
    // leaves the modified flag to the caller.
    if (FUnreadable)
        return false;
    try {
        Platform::WriteFileAtomic(FFileName, Platform::Utf8WithBom(Editor->text()));
    } catch (const Exception& e) {
        FDm.Dialogs().error(e.Message());
        return false;
    }
    FReloadFile = true;
    return true;
}

bool TEventCodePropForm::SaveFile()
{
    // The modified flag clears only after a successful write; the reparse then reads what was just
    // saved.
    if (!writeFile())
        return false;
    Editor->setModified(false);
    RefreshFunctionList();
    return true;
}

void TEventCodePropForm::WriteAndRefresh()
{
    // Unlike SaveFile, this leaves the modified flag set, so closing afterwards still asks.
    if (writeFile())
        RefreshFunctionList();
}

void TEventCodePropForm::NewEvent(const QString& AName)
{
    const QString text = Editor->text();
    // When the text does not end in a line break, one is added first so the stub starts on its own
    // line.
    const bool open = !text.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r'));
    Editor->append((open ? eol() : QString()) + HandlerStubLines(*FTarget.Control, AName).join(eol()) + eol());
    // The stub is saved at once, because the parser reads the file and selectFunction needs it
    // listed.
    SaveFile();
    selectFunction(AName);
    // The empty line inside the braces: the lines end "", "}", "" and the
    // editor's empty line after the last line break.
    caretToLine(Editor->lines() - 4, 2);
    Editor->setFocus();
}

// ------------------------------------------------------------------ closing

void TEventCodePropForm::SaveAndClose()
{
    // Closes only after a successful write; since the modified flag is then clear, closeWith does
    // not ask.
    if (SaveFile())
        closeWith(Accepted);
}

void TEventCodePropForm::CloseCancel() { closeWith(Rejected); }

void TEventCodePropForm::OkClick() { SaveAndClose(); }

// QDialog's own rejecting paths end here too, so they ask about unsaved edits like Cancel.
void TEventCodePropForm::reject() { closeWith(Rejected); }

void TEventCodePropForm::ChooseFunction(int ARow)
{
    // FChosenByUser is true only during this close. Only a double-click choice may replace a
    // different existing link; OK and Save-and-close only fill an empty one.
    lbClasses->setCurrentRow(ARow);
    FChosenByUser = true;
    closeWith(Accepted);
    FChosenByUser = false;
}

void TEventCodePropForm::closeWith(int AResult)
{
    // Unsaved edits are dropped only on Yes, and any other answer keeps the dialog open; nothing
    // is saved here.
    if (Editor->isModified() && FDm.Dialogs().question(MsgNotSaveWantQuit) != TDialogAnswer::Yes)
        return;
    // The link is updated before done(), so the caller sees it once the dialog returns.
    if (AResult == Accepted)
        linkChosenFunction();
    done(AResult);
}

void TEventCodePropForm::linkChosenFunction()
{
    const QString selected = SelectedFunction();
    const QString value = FProp.Items().value(0);
    // With no selection nothing changes. An empty link takes the selection, and a different link
    // is replaced only for a double-click choice the user confirms.
    if (selected.isEmpty())
        return;
    if (value.isEmpty())
        linkProperty(selected);
    else if (FChosenByUser && value != selected
             && FDm.Dialogs().question(Fmt(MsgReplaceEventLink, value, "\n", selected, "\n", "\n")) == TDialogAnswer::Yes)
        linkProperty(selected);
}

// ---------------------------------------------------------------- inserting

void TEventCodePropForm::InsertText(const QString& AText)
{
    // Only the marker's first occurrence is removed. Positions are Scintilla byte offsets, so the
    // caret moves by the UTF-8 length of the text before the marker: "foo(*|*)" inserted at byte
    // 100 puts the caret at 104.
    const qsizetype marker = AText.indexOf(CaretMarker);
    QString text = AText;
    if (marker >= 0)
        text.remove(marker, CaretMarker.size());
    const long start = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    Editor->replaceSelectedText(text);
    if (marker >= 0)
        Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, start + long(text.left(marker).toUtf8().size()));
    // The reparse reads the file on disk, so inserted text is not listed until saved.
    RefreshFunctionList();
    Editor->setFocus();
}

// The short date wrapped as a block comment, replacing any selection.
void TEventCodePropForm::InsertDate() { InsertText(QStringLiteral("/*") + shortDate() + QStringLiteral("*/")); }

void TEventCodePropForm::InsertCommentHeader()
{
    const QString br = eol();
    // A block comment with Author, Date and Description lines, each ended with the editor's line
    // break.
    InsertText(QStringLiteral("/*") + br + QStringLiteral("  Author: ") + br + QStringLiteral("  Date: ") + shortDate() + br
               + QStringLiteral("  Description: ") + br + QStringLiteral("*/") + br);
}

// ---------------------------------------------------------------- selection

template <typename F>
void TEventCodePropForm::asOneStep(F AEdit)
{
    // Groups every edit made by AEdit into one undo step, so one Undo reverts a whole indent,
    // comment or replace-all run.
    Editor->beginUndoAction();
    AEdit();
    Editor->endUndoAction();
}

// The first and last line of the selection (a selection that ends at the
// start of a line leaves that line out); the caret's line without one.
std::pair<int, int> TEventCodePropForm::selectedLines() const
{
    int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
    if (!Editor->hasSelectedText()) {
        Editor->getCursorPosition(&fromLine, &fromIndex);
        return {fromLine, fromLine};
    }
    Editor->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    return {fromLine, toIndex == 0 && toLine > fromLine ? toLine - 1 : toLine};
}

void TEventCodePropForm::IndentSelection(bool AIndent)
{
    // Needs a selection; each whole line from first to last moves by one indentation step, two
    // columns here.
    if (!Editor->hasSelectedText())
        return;
    const auto lines = selectedLines();
    asOneStep([&] {
        for (int line = lines.first; line <= lines.second; ++line)
            AIndent ? Editor->indent(line) : Editor->unindent(line);
    });
}

void TEventCodePropForm::CommentSelection()
{
    asOneStep([&] {
        // Without a selection, "//" goes at the very start of the caret's line, before any
        // indentation.
        if (!Editor->hasSelectedText()) {
            const long at = Editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, selectedLines().first);
            Editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, at, "//");
            return;
        }
        QString text = Editor->selectedText();
        // "//" goes at the selection start and after every LF inside it. A trailing LF stays
        // unprefixed so the following line is untouched; with CR LF text the CR stays before the
        // LF.
        const bool endsWithBreak = text.endsWith(QLatin1Char('\n'));
        if (endsWithBreak)
            text.chop(1);
        text = QStringLiteral("//") + text.replace(QLatin1Char('\n'), QStringLiteral("\n//"))
               + (endsWithBreak ? QStringLiteral("\n") : QString());
        const long start = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        Editor->replaceSelectedText(text);
        // SCI_SETSEL takes byte positions, hence the UTF-8 length; the commented text ends up
        // selected.
        Editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, start + long(text.toUtf8().size()));
    });
}

void TEventCodePropForm::UncommentSelection()
{
    // Works on whole lines, with or without a selection, removing one "//" per line and only where
    // it is the first non-blank text, so nested comment levels need repeated runs.
    const auto lines = selectedLines();
    asOneStep([&] {
        for (int line = lines.first; line <= lines.second; ++line) {
            const QString text = Editor->text(line);
            const int at = firstNonBlank(text);
            if (at < 0 || text.mid(at, 2) != QLatin1String("//"))
                continue;
            // The characters before it are single bytes.
            const long pos = Editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line) + at;
            Editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, pos, 2L);
        }
    });
}

// ------------------------------------------------------------------- search

void TEventCodePropForm::ShowFind(bool AReplace)
{
    // Any earlier find dialog is destroyed and rebuilt, so only one exists; selected text, if any,
    // seeds the search.
    delete FindDialog;
    FindDialog = new TFindReplaceDialog(AReplace, this);
    Search.Text = Editor->hasSelectedText() ? Editor->selectedText() : Search.Text;
    FindDialog->setOptions(Search);
    // Each button copies the dialog's options into Search before acting, so F3 and Shift+F3 later
    // reuse the same settings.
    FindDialog->OnFind = [this] {
        Search = FindDialog->Options();
        SearchAgain();
    };
    FindDialog->OnReplace = [this] {
        Search = FindDialog->Options();
        ReplaceOnce();
    };
    FindDialog->OnReplaceAll = [this] {
        Search = FindDialog->Options();
        ReplaceAll();
    };
    FindDialog->show();
}

bool TEventCodePropForm::SearchAgain(std::optional<bool> ADown)
{
    // A given direction is stored in Search; no argument keeps the last one.
    if (ADown)
        Search.Down = *ADown;
    if (FindDialog)
        FindDialog->setOptions(Search);
    int line = 0, index = 0;
    // Searching down starts at the selection end and up at its start, so the current match is
    // stepped over on the next call.
    const long from = Editor->SendScintilla(Search.Down ? QsciScintillaBase::SCI_GETSELECTIONEND
                                                        : QsciScintillaBase::SCI_GETSELECTIONSTART);
    Editor->lineIndexFromPosition(int(from), &line, &index);
    // No regular expressions and no wrap: at the document's end the search fails. Empty text or no
    // match beeps and returns false.
    const bool found = !Search.Text.isEmpty()
                       && Editor->findFirst(Search.Text, false, Search.MatchCase, Search.WholeWord, false, Search.Down,
                                            line, index);
    if (!found)
        QApplication::beep();
    return found;
}

void TEventCodePropForm::ReplaceOnce()
{
    // The current selection is taken as the match and replaced, then the next match is selected.
    if (Editor->hasSelectedText())
        Editor->replaceSelectedText(Search.Replacement);
    SearchAgain();
}

int TEventCodePropForm::ReplaceAll()
{
    // Searches forward from the document start without wrap. The count is the number of
    // replacements, so three matches give 3. Empty search text beeps and returns 0.
    int count = 0;
    if (Search.Text.isEmpty()) {
        QApplication::beep();
        return 0;
    }
    asOneStep([&] {
        bool found = Editor->findFirst(Search.Text, false, Search.MatchCase, Search.WholeWord, false, true, 0, 0);
        for (; found; found = Editor->findNext(), ++count)
            Editor->replace(Search.Replacement);
    });
    return count;
}

void TEventCodePropForm::GotoLine()
{
    bool ok = false;
    // edLine holds a 1-based number. Non-numeric text is ignored, and out-of-range numbers are
    // clamped by caretToLine.
    const int line = edLine->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    caretToLine(line - 1);
    Editor->setFocus();
}

// The documents folder of the installation ("Document" in the bin folder);
// its first file whose name holds "velmaris_api_reference".
void TEventCodePropForm::ApiReference()
{
    const QDir folder(QDir(FDm.BinDir()).filePath(QStringLiteral("Document")));
    // Files are sorted by name, so the first matching one opens; with none, a warning shows.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    for (const QString& file : files)
        if (file.contains(QLatin1String("velmaris_api_reference"), Qt::CaseInsensitive)) {
            OpenDocument(folder.filePath(file));
            return;
        }
    FDm.Dialogs().warning(QStringLiteral("The File Not Exist"));
}

// ------------------------------------------------------------------- misc

QAction* TEventCodePropForm::action(const QString& AName) const
{
    // Only actions under the menu bar are searched, by the object names addCommand and buildMenus
    // set; nullptr when none matches.
    for (QAction* a : Menu->findChildren<QAction*>())
        if (a->objectName() == AName)
            return a;
    return nullptr;
}

// After a typed character: the functions of the header and the run time's
// names that start with the word before the caret (two letters at least).
void TEventCodePropForm::showCompletion()
{
    const long pos = Editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The word start counts only word characters. The prefix runs from there to the caret, so its
    // length is in bytes.
    const long start = Editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, pos, 1L);
    if (pos - start < 2)
        return;
    // One extra byte for the terminating zero that SCI_GETTEXTRANGE writes, chopped off
    // afterwards.
    QByteArray prefix(int(pos - start) + 1, '\0');
    Editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, pos, prefix.data());
    prefix.chop(1);
    // Header functions and run-time names are merged, filtered by case-insensitive prefix,
    // de-duplicated and sorted case-insensitively.
    QStringList names = FStatementList.keys() + FCompletionNames;
    names = names.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QString::fromUtf8(prefix)),
                                            QRegularExpression::CaseInsensitiveOption));
    if (names.isEmpty())
        return;
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    Editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1L);
    // The prefix length tells Scintilla how many typed bytes a choice replaces; items are
    // space-separated, Scintilla's default separator.
    Editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, pos - start, names.join(QLatin1Char(' ')).toUtf8().constData());
}
