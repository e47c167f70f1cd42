/*
 * Libraries are frames kept on a hidden panel owned by TFlexLibraries, one library per file, whose
 * children are library items. An item is made by copying a panel's selection as clipboard text and
 * loading it back inside the new item; its children are then moved so that the item's top-left
 * corner is their origin. Loading reads the header, then property and object lines up to "end",
 * and drops objects that are not items; saving writes the same line form atomically. AddToLibrary
 * stores a selection as a separate item file, first grouping a copy of it on a scratch panel when
 * it is not a single group.
 */
#include "document/uFlexLibrary.h"

#include "document/uFlexFiler.h"
#include "document/uFlexGroup.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/ULang.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// -------------------------------------------------------------- TFlexLibrary

void TFlexLibrary::CreateProperties()
{
    TFlexCustomScheme::CreateProperties();
    // A library is never the default frame of its panel.
    MakeFixed({FProps.ByName(QStringLiteral("Default"))});
}

TFlexLibItem* TFlexLibrary::NewFromFlex(TFlexPanel* AFlex)
{
    QByteArray text = AFlex->CopyToText();
    if (text.isEmpty())
        return nullptr;
    // The item exists before the text is read so that loaded controls can be parented to it; on
    // failure it is freed again.
    auto* item = TFlexControl::Create<TFlexLibItem>(FOwner, this, FOwner->ActiveLayer());
    try {
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TFlexReader filer(&buffer);
        filer.LoadStr();  // "clipboard"
        LoadLibBlocks(FOwner, &filer, [&] {
            QString line;
            // Lines that are not objects are skipped; reading stops at "end" or when no further
            // line can be read.
            while (filer.LoadStrCheck(line) && !StrBeginsWith(line, fkEnd))
                if (StrBeginsWith(line, fkObject))
                    FOwner->LoadFlexControl(&filer, item, line);
        });
    } catch (...) {
        item->Free();
        throw;
    }
    // A default QRect is null, and uniting with a null rectangle yields the other one. Example:
    // children at (10, 20) 30x10 and (50, 5) 20x20 give bounds (10, 5) 60x25; after the shift they
    // sit at (0, 15) and (40, 0).
    QRect bounds;
    for (int i = 0; i < item->Count(); ++i)
        bounds |= item->Control(i)->BoundsRect();
    for (int i = 0; i < item->Count(); ++i) {
        TFlexControl* c = item->Control(i);
        c->setLeft(c->Left() - bounds.left());
        c->setTop(c->Top() - bounds.top());
    }
    item->setWidth(bounds.width());
    item->setHeight(bounds.height());
    // A new item marks the library modified; SaveLibrary clears the flag again.
    FModified = true;
    return item;
}

void TFlexLibrary::SaveToFiler(TFlexFiler* Filer, const QString& Indent)
{
    const QString inner = Indent + "  ";
    // The name follows "library " on the header line, where LoadLibraryFrom reads it back.
    Filer->SaveStr(Indent + "library " + Name());
    FProps.SaveToFiler(Filer, inner);
    for (const auto& c : FControls)
        c->SaveToFiler(Filer, inner);
    Filer->SaveStr(Indent + "end");
}

void TFlexLibrary::LoadLibraryFrom(TFlexFiler* Filer)
{
    const QString line = LoadLibHeader(Filer);
    if (line.isEmpty() || !StrBeginsWith(line, fkLibrary))
        throw Exception(QStringLiteral("Data format error"));
    // section(' ', 1) takes everything after the first space, so "library My parts" names the
    // library "My parts"; a bare "library" keeps the name New took from the file name.
    if (const QString name = line.section(' ', 1).trimmed(); !name.isEmpty())
        setName(name);
    LoadLibBlocks(FOwner, Filer, [&] { ReadLibraryLines(Filer); });
    // A freshly read library matches its file, so it counts as unmodified.
    FModified = false;
}

void TFlexLibrary::ReadLibraryLines(TFlexFiler* Filer)
{
    QString line;
    while (Filer->LoadStrCheck(line) && !StrBeginsWith(line, fkEnd)) {
        if (!StrBeginsWith(line, fkObject)) {
            // Non-object lines are the library's own properties, as written by FProps.SaveToFiler.
            LoadPropertyItem(Filer, line, Name());
            continue;
        }
        // A library holds items only; other objects are dropped.
        TFlexControl* c = FOwner->LoadFlexControl(Filer, this, line);
        // LoadFlexControl may return null; anything loaded that is not an item is freed at once.
        if (c && !dynamic_cast<TFlexLibItem*>(c))
            c->Free();
    }
}

// ------------------------------------------------------------ TFlexLibraries

TFlexLibraries::TFlexLibraries() : FFlex(std::make_unique<TFlexPanel>())
{
    // The hidden panel gets an empty document and one active layer, so controls created in
    // libraries have a layer to refer to.
    FFlex->EmptyDocument();
    FFlex->setActiveLayer(TFlexControl::Create<TFlexLayer>(FFlex.get(), FFlex->Layers()));
}

TFlexLibraries::~TFlexLibraries() = default;

int TFlexLibraries::Count() const { return FFlex->Schemes()->Count(); }

TFlexLibrary* TFlexLibraries::Library(int Index) const
{
    return static_cast<TFlexLibrary*>(FFlex->Schemes()->Control(Index));
}

void TFlexLibraries::Changed()
{
    if (OnChange)
        OnChange();
}

TFlexLibrary* TFlexLibraries::New(const QString& Filename)
{
    auto* library = TFlexControl::Create<TFlexLibrary>(FFlex.get(), FFlex->Schemes());
    // completeBaseName drops only the last suffix: "parts.v2.lib" names the library "parts.v2",
    // while an empty base name leaves the name as created.
    if (const QString name = QFileInfo(Filename).completeBaseName(); !name.isEmpty())
        library->setName(name);
    library->setFilename(Filename);
    Changed();
    return library;
}

TFlexLibrary* TFlexLibraries::LoadLibrary(const QString& Filename)
{
    TFlexLibrary* library = New(Filename);
    try {
        QByteArray bytes = Platform::ReadFileBytes(Filename);
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        TFlexReader filer(&file);
        library->LoadLibraryFrom(&filer);
    } catch (const std::exception& e) {
        // The half-filled library is removed so that a failed load adds nothing, and the cause's
        // text is kept in the new message.
        Remove(library);
        throw Exception(QString("Cannot read library \"%1\": %2").arg(Filename, QString::fromUtf8(e.what())));
    }
    Changed();
    return library;
}

void TFlexLibraries::SaveLibrary(TFlexLibrary* Library)
{
    SaveLibFile(Library->Filename(), [Library](TFlexFiler* filer) { Library->SaveToFiler(filer, QString()); });
    // This is reached only when SaveLibFile did not throw, so a failed write keeps the library
    // marked modified.
    Library->setModified(false);
}

void TFlexLibraries::Remove(TFlexLibrary* Library)
{
    // A drag source inside the removed library would point to a freed item, so it is cleared
    // first.
    if (FDragSource && FDragSource->Parent() == Library)
        FDragSource = nullptr;
    Library->Free();
    Changed();
}

// ----------------------------------------------------------- Add to library

namespace {

TFlexControl* SingleSelectedGroup(TFlexPanel* AFlex)
{
    TFlexControl* first = AFlex->Selected(0);
    // The result is non-null only for exactly one selected control that is a group.
    return AFlex->SelectedCount() == 1 && dynamic_cast<TFlexGroup*>(first) ? first : nullptr;
}

// The selection of AFlex copied into Scratch and wrapped into a new group
// there, so that the user's document stays as it is.
TFlexControl* GroupedCopy(TFlexPanel* AFlex, TFlexPanel& Scratch)
{
    // The scratch panel gets a new document each time, so the copy does not mix with earlier
    // content.
    Scratch.NewDocument();
    Scratch.PasteFromText(AFlex->CopyToText());
    std::vector<TFlexControl*> members;
    for (int i = 0; i < Scratch.SelectedCount(); ++i)
        members.push_back(Scratch.Selected(i));
    if (members.empty())
        return nullptr;
    auto* group = TFlexControl::Create<TFlexGroup>(&Scratch, Scratch.ActiveScheme(), Scratch.ActiveLayer());
    for (TFlexControl* m : members) {
        // The document rectangle is read before Add and set again after it, so each member keeps
        // its place in the document even though its parent changes.
        const QRect r = m->DocRect();
        group->Add(m);
        m->SetDocRect(r);
    }
    return group;
}

// A file name without folders, wildcards or control characters.
bool IsValidItemName(const QString& Name)
{
    // This rejects names that are empty, a folder step or invalid as file names: "a/b" and ".."
    // fail, while "Pump 1" passes.
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String(".."))
        return false;
    for (QChar c : Name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    return true;
}

} // namespace

QString ProjectPicturesDir()
{
    if (!TdmExists() || !Tdm().Project() || Tdm().ProjectDir().isEmpty())
        return QString();
    // The configured folder is made native and taken relative to the project folder.
    return QDir(Tdm().ProjectDir()).filePath(Platform::ToNativePath(Tdm().Project()->sCfgPicturesFolder));
}

QString AddToLibrary(TFlexPanel* AFlex, const QString& LibraryDir)
{
    if (AFlex->SelectedCount() == 0)
        return QString();
    IUserDialogs& dialogs = Tdm().Dialogs();
    if (LibraryDir.isEmpty()) {
        dialogs.warning(QStringLiteral("No project is open."));
        return QString();
    }
    // scratch must outlive SaveLibItemFile below, because a grouped copy lives on it.
    TFlexPanel scratch;
    TFlexControl* group = SingleSelectedGroup(AFlex);
    if (!group) {
        if (dialogs.question(LangStr(QStringLiteral("Library.MsgSaveGroupObjectToLibrary"))) != TDialogAnswer::Yes)
            return QString();
        group = GroupedCopy(AFlex, scratch);
        if (!group)
            return QString();
    }
    QString name = group->Name();
    const QString title = LangStr(QStringLiteral("Library.Library"));
    // The dialog edits name in place; cancelling writes nothing.
    if (!dialogs.inputText(title, title, name))
        return QString();
    name = name.trimmed();
    if (!IsValidItemName(name)) {
        dialogs.warning(QString("Invalid file name \"%1\"").arg(name), title);
        return QString();
    }
    // The file name is the trimmed name plus ".hwd" inside LibraryDir, so "Valve" gives
    // "Valve.hwd" there.
    const QString fname = QDir(LibraryDir).filePath(name + ".hwd");
    if (QFileInfo::exists(fname) && dialogs.question(LangStr(QStringLiteral("Library.MsgOverwriteFile"))) != TDialogAnswer::Yes)
        return QString();
    // The folder is created only after every question has been answered, so a cancelled add
    // creates nothing.
    if (!QDir().mkpath(LibraryDir))
        throw EFileError(QString("Cannot create folder \"%1\"").arg(LibraryDir));
    SaveLibItemFile(fname, {group});
    return fname;
}
