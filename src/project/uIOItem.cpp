/*
 * Handles the project's tags: loading them from XML, writing each as a single-line element,
 * cloning, validating names, and editing or deleting them through dialogs. Writing goes through
 * BuildTagElement, which fills a TAttrLine buffer with the attributes that carry information;
 * LoadData reads the same attributes back. The edit and create paths open the tag dialog, then
 * refresh the node, pass a changed name on to ladders and widgets, and clear the data module's
 * saved flag. TIOCollection adds, inserts and updates tags by position, and its LoadData turns
 * Folder elements into folders.
 */
#include "project/uIOItem.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "project/uDevice.h"
#include "project/uDM.h"
#include "project/uFormat.h"
#include "project/uItemTreeView.h"
#include "project/ULang.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "project/uWriter.h"
#include "project/uXML.h"

#include <algorithm>

namespace {

// Only these three kinds write Range and Gain in BuildTagElement.
bool IsAnalog(TIOType t) { return t == ioAI || t == ioAO || t == ioAIO; }

// Attributes of the tag element, each followed by one blank. Assembled in a
// stack buffer: a project holds thousands of tags.
class TAttrLine {
public:
    // N counts the literal's terminating null, so N - 1 characters are copied; u"<IO " has N = 5
    // and puts 4.
    template <qsizetype N>
    void lit(const char16_t (&text)[N])
    {
        put(reinterpret_cast<const QChar*>(text), N - 1);
    }
    template <qsizetype N>
    void add(bool cond, const char16_t (&name)[N], qint32 value)
    {
        if (!cond)
            return;
        // A qint32 needs at most 11 characters ("-2147483648"), so the 16-character buffers cannot
        // overflow. The ASCII digits are widened one by one; e.g. add(true, u"Default", 100)
        // appends Default="100" and a blank.
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        open(name);
        QChar wide[16];
        qsizetype n = 0;
        for (const char* c = digits; c != end; ++c)
            wide[n++] = QLatin1Char(*c);
        put(wide, n);
        lit(u"\" ");
    }
    // The value is escaped for the attribute.
    template <qsizetype N>
    void add(bool cond, const char16_t (&name)[N], const QString& value)
    {
        // Escaping happens only when the attribute is actually written.
        if (cond)
            append(name, XMLEscapeAttr(value));
    }
    template <qsizetype N>
    void append(const char16_t (&name)[N], const QString& escaped)
    {
        // The text goes in unchanged, so callers must escape it first.
        open(name);
        put(escaped.constData(), escaped.size());
        lit(u"\" ");
    }
    // The finished element: the attributes and "/>".
    QStringView finish()
    {
        // The view points into this object's buffer, so it must be used or copied before the
        // TAttrLine is destroyed or grows again.
        lit(u"/>");
        return QStringView(FData, FSize);
    }

private:
    template <qsizetype N>
    void open(const char16_t (&name)[N])
    {
        lit(name);
        lit(u"=\"");
    }
    void put(const QChar* text, qsizetype n)
    {
        if (FSize + n > FCapacity)
            grow(n);
        std::memcpy(FData + FSize, text, size_t(n) * sizeof(QChar));
        FSize += n;
    }
    void grow(qsizetype n)
    {
        // Growth at least doubles the capacity; e.g. FSize 310 and n 30 give max(640, 340) = 640.
        // On the first growth the inline content is copied over, while later resizes keep the
        // vector's content. FData is reloaded because the vector may move.
        FHeap.resize(size_t(std::max(2 * FCapacity, FSize + n)));
        if (FData == FInline)
            std::memcpy(FHeap.data(), FInline, size_t(FSize) * sizeof(QChar));
        FData = FHeap.data();
        FCapacity = qsizetype(FHeap.size());
    }
    // 320 inline characters hold a typical tag line without any heap allocation.
    QChar FInline[320];
    std::vector<QChar> FHeap;
    QChar* FData = FInline;
    qsizetype FSize = 0;
    qsizetype FCapacity = 320;
};

// The tag element: the type and the name, then the optional attributes.
void BuildTagElement(const TIOItem& t, TAttrLine& line)
{
    // Type and Name are always written. Every other attribute appears only when it differs from
    // zero or empty, so a missing attribute stands for that state.
    line.lit(u"<IO ");
    line.append(u"Type", IOTypeName(t.IOType));
    line.append(u"Name", XMLEscapeAttr(t.IOName));
    line.add(t.SourceType != 0, u"DST", t.SourceType);
    line.add(t.DefaultValue != 0, u"Default", t.DefaultValue);
    line.add(!t.ShortName.isEmpty(), u"RawName", t.ShortName);
    // A nonzero ConstDefine marks a constant: Const is written and StartAddress, Force and Binding
    // are left out. E.g. ConstDefine 0 with Address 100 gives StartAddress="100" and no Const.
    const bool variable = t.ConstDefine == 0;
    line.add(!variable, u"Const", t.ConstDefine);
    line.add(variable && t.Address != 0, u"StartAddress", t.Address);
    line.add(variable && t.ForceWrite != 0, u"Force", t.ForceWrite);
    line.add(variable && !t.IOBinding.isEmpty(), u"Binding", t.IOBinding);
    const bool analog = IsAnalog(t.IOType);
    line.add(analog && !t.RangeType.isEmpty(), u"Range", t.RangeType);
    line.add(analog && t.GainCode != 0, u"Gain", t.GainCode);
    // The comment uses the value escaper rather than the attribute one and is tested for emptiness
    // after escaping; append then adds it unchanged.
    const QString comment = XMLEscapeValue(t.IOComment);
    if (!comment.isEmpty())
        line.append(u"Comment", comment);
}

// Copies the values of a tag that the tag-building operations set; the name,
// short name and source type are the caller's.
void CopyTagValues(TIOItem& to, const TIOItem& from)
{
    // Address is copied here, which is why Clone resets it afterwards.
    to.Address = from.Address;
    to.IOType = from.IOType;
    to.DefaultValue = from.DefaultValue;
    to.ConstDefine = from.ConstDefine;
    to.ForceWrite = from.ForceWrite;
    to.RangeType = from.RangeType;
    to.GainCode = from.GainCode;
    to.IOComment = from.IOComment;
    to.IOBinding = from.IOBinding;
}

// SourceType, IOComment and IOBinding are not set, so a fresh TIOItem keeps its defaults for them.
void SetTagValues(TIOItem& t, qint32 AStartAddress, TIOType AIOType, const QString& AShortName,
                  const QString& AIOName, const QString& ARangeType, qint32 ADefault, qint32 AConstant,
                  qint32 AForceWrite, qint32 AGainCode)
{
    t.Address = AStartAddress;
    t.IOType = AIOType;
    t.ShortName = AShortName;
    t.IOName = AIOName;
    t.RangeType = ARangeType;
    t.DefaultValue = ADefault;
    t.ConstDefine = AConstant;
    t.ForceWrite = AForceWrite;
    t.GainCode = AGainCode;
}

// The tag dialog on a tag; on OK refreshes its node and propagates a rename.
bool EditTagRecord(TIOItem* tag, const QString& series, const QString& model)
{
    // The old name is taken before the dialog, which may change IOName, so the rename can be
    // passed on afterwards. On cancel nothing is refreshed or marked unsaved.
    const QString oldName = tag->IOName;
    if (!Tdm().Dialogs().editTag(tag, series, model, true))
        return false;
    tag->Refresh();
    PropagateTagRename(oldName, tag->IOName);
    Tdm().isSaved = false;
    return true;
}

void ExpandAndSortVirtualNode()
{
    TProject* project = Tdm().Project();
    IItemTreeView* tree = THMIItem::TreeView();
    // Nothing happens without a project, a view, or a node for the virtual collection.
    if (!project || !tree || !project->VirtualItems()->FTreeNode)
        return;
    tree->expand(project->VirtualItems()->FTreeNode, false);
    tree->sortChildren(project->VirtualItems()->FTreeNode, true);
}

// Null when the tag has no parent or its parent is not a collection.
THMICollection* OwnerOf(TIOItem* tag) { return dynamic_cast<THMICollection*>(tag->FParent); }

} // namespace

// ---- TIOItem ----------------------------------------------------------------

void TIOItem::Refresh() { THMIItem::Refresh(); }

// Gives the same element text as WriteData, without the indentation and line end.
QString TIOItem::ElementText() const
{
    TAttrLine line;
    BuildTagElement(*this, line);
    return line.finish().toString();
}

void TIOItem::WriteData(THMIWriter& AWriter) const
{
    // Tag lines keep their fixed indentation wherever they stand.
    TAttrLine line;
    BuildTagElement(*this, line);
    // The view is written while line is still in scope, since it points into line's buffer.
    AWriter.Write(QStringLiteral("      "));
    AWriter.Write(line.finish());
    AWriter.Write(QStringLiteral("\r\n"));
}

void TIOItem::LoadData(const TXMLNode& ANode)
{
    IOName = ANode.attr(QStringLiteral("Name"));
    ShortName = ANode.attr(QStringLiteral("RawName"));
    IOType = IOTypeFromName(ANode.attr(QStringLiteral("Type")));
    // The source type and gain codes are kept as stored, even outside their
    // tables, so that a save writes back what was read; the render refuses
    // a code it would have to use.
    SourceType = AttrInt(ANode, QStringLiteral("DST"));
    IOComment = ANode.attr(QStringLiteral("Comment"));
    DefaultValue = AttrInt(ANode, QStringLiteral("Default"));
    RangeType = ANode.attr(QStringLiteral("Range"));
    GainCode = AttrInt(ANode, QStringLiteral("Gain"));
    ConstDefine = AttrInt(ANode, QStringLiteral("Const"));
    // Only the value 1 drops the address, force and binding. Any other value, 0 included, reads
    // them from the element.
    if (ConstDefine == 1) {
        Address = 0;
        ForceWrite = 0;
        IOBinding.clear();
    } else {
        Address = AttrInt(ANode, QStringLiteral("StartAddress"));
        ForceWrite = AttrInt(ANode, QStringLiteral("Force"));
        IOBinding = ANode.attr(QStringLiteral("Binding"));
    }
    // A type name that IOTypeFromName does not recognise makes the tag virtual.
    if (IOType == ioUnknown)
        IOType = ioVirtual;
}

std::unique_ptr<TIOItem> TIOItem::Clone() const
{
    // The clone has no parent and no node, so Edit on it does nothing until it joins a collection.
    // Its Address is reset to 0.
    auto c = std::make_unique<TIOItem>();
    CopyTagValues(*c, *this);
    c->Address = 0;
    c->IOName = IOName;
    c->ShortName = ShortName;
    c->SourceType = SourceType;
    return c;
}

bool TIOItem::CheckValid()
{
    TItemList vars;
    if (TProject* project = Tdm().Project())
        project->GetVarList(vars);
    // The trimmed name only decides emptiness. The duplicate test uses IOName as it is and skips
    // this tag's own entry, so a tag already in the project does not collide with itself.
    const QString trimmed = IOName.trimmed();
    const bool taken = std::any_of(vars.begin(), vars.end(), [this](const auto& v) {
        return v.second != this && SameName(v.first, IOName);
    });
    if (!trimmed.isEmpty() && !taken)
        return true;
    Tdm().Dialogs().warning(LangStr(QStringLiteral("Misc.MsgInvalidTagName")));
    return false;
}

void TIOItem::Edit()
{
    if (!FParent)
        return;
    TProject* project = Tdm().Project();
    // Without a project, or without a device holding this tag, the dialog gets an empty series and
    // model.
    const THMIDeviceItem* device = project ? project->FindDeviceByIOItem(this) : nullptr;
    EditTagRecord(this, device ? device->DeviceSeries() : QString(), device ? device->ModelName() : QString());
}

bool TIOItem::EditDummy(const QString& ADeviceSeries, const QString& AModelName)
{
    // Unlike Edit, this only runs the dialog with the last flag false: there is no refresh, rename
    // propagation or saved-flag change.
    return Tdm().Dialogs().editTag(this, ADeviceSeries, AModelName, false);
}

void TVirtualItem::Edit()
{
    if (!FParent)
        return;
    // The type is forced to virtual before the dialog opens.
    IOType = ioVirtual;
    EditTagRecord(this, QString(), QString());
}

// ---- free functions -----------------------------------------------------------

QString InvalidTagIdentifierMessage()
{
    return LangStr(QStringLiteral("Misc.MsgInvalidName1")) + QStringLiteral("\n\n")
        + LangStr(QStringLiteral("Misc.MsgInvalidName2")) + QStringLiteral("\n")
        + LangStr(QStringLiteral("Misc.MsgInvalidName3"));
}

bool CheckTagIdentifier(const QString& AName)
{
    if (IsIdentifier(AName))
        return true;
    Tdm().Dialogs().warning(InvalidTagIdentifierMessage());
    return false;
}

void PropagateTagRename(const QString& AOldName, const QString& ANewName)
{
    // Nothing is propagated when either name is empty or SameName calls them equal, e.g. a tag
    // given its first name.
    if (AOldName.isEmpty() || ANewName.isEmpty()
        || SameName(AOldName, ANewName))
        return;
    if (TProject* project = Tdm().Project())
        project->ChangeVarNameInLadders(AOldName, ANewName);
    Tdm().Dialogs().changeTagNameInWidgets(AOldName, ANewName);
}

TVirtualItem* NewVirtualTag(THMICollection* target)
{
    if (!target)
        return nullptr;
    // The tag is added before the dialog so it has a parent during editing. It gets a node only
    // after the dialog and CheckValid both succeed.
    auto* tag = static_cast<TVirtualItem*>(target->Add(std::make_unique<TVirtualItem>()));
    tag->IOType = ioVirtual;
    bool ok = Tdm().Dialogs().editTag(tag, QString(), QString(), true);
    if (ok) {
        // Forced again because the dialog may have changed the type.
        tag->IOType = ioVirtual;
        ok = tag->CheckValid();
    }
    if (ok) {
        tag->AddSibling(target);
        tag->Refresh();
        Tdm().isSaved = false;
    } else {
        // On cancel or an invalid name the tag is removed and freed. It has no node yet, so only
        // the list entry goes.
        target->Delete(tag, true);
        tag = nullptr;
    }
    // Runs whether or not the tag was kept.
    ExpandAndSortVirtualNode();
    return tag;
}

bool DeleteTag(TIOItem* tag)
{
    THMICollection* owner = tag ? OwnerOf(tag) : nullptr;
    if (!owner)
        return false;
    // Only tags below a virtual collection ask for confirmation, and any answer but Yes keeps the
    // tag.
    if (tag->BelongTo<TVirtualCollection>()
        && Tdm().Dialogs().question(QStringLiteral("Are you sure?")) != TDialogAnswer::Yes)
        return false;
    owner->Delete(tag, true);
    Tdm().isSaved = false;
    return true;
}

// ---- TIOCollection ------------------------------------------------------------

std::unique_ptr<THMIItem> TIOCollection::CreateItem() { return std::make_unique<TIOItem>(); }

void TIOCollection::LoadData(const TXMLNode& ANode)
{
    for (int i = 0; i < ANode.Count(); ++i) {
        const TXMLNode child = ANode.child(i);
        // Each folder's own LoadData creates its members through the nearest non-folder
        // collection. Every other element goes through CreateItem, so a virtual collection creates
        // TVirtualItem members.
        THMIItem* item = child.is(QStringLiteral("Folder")) ? Add<TFolderCollection>() : Add();
        item->LoadData(child);
    }
}

void TIOCollection::Refresh()
{
    THMICollection::Refresh();
    // Sorting happens only after the members have their nodes.
    if (FTreeNode && TreeView())
        TreeView()->sortChildren(FTreeNode, true);
}

TIOItem* TIOCollection::AddIO(qint32 AStartAddress, TIOType AIOType, const QString& AShortName,
                              const QString& AIOName, const QString& ARangeType, qint32 ADefault,
                              qint32 AConstant, qint32 AForceWrite, qint32 AGainCode)
{
    // Add uses CreateItem, so the static_cast relies on every override returning a TIOItem or a
    // type derived from it.
    auto* t = static_cast<TIOItem*>(Add());
    SetTagValues(*t, AStartAddress, AIOType, AShortName, AIOName, ARangeType, ADefault, AConstant, AForceWrite,
                 AGainCode);
    return t;
}

TIOItem* TIOCollection::InsertIO(int ndx, qint32 AStartAddress, TIOType AIOType, const QString& AShortName,
                                 const QString& AIOName, const QString& ARangeType, qint32 ADefault,
                                 qint32 AConstant, qint32 AForceWrite, qint32 AGainCode)
{
    // This is always a plain TIOItem, even in a virtual collection, unlike AddIO.
    auto t = std::make_unique<TIOItem>();
    SetTagValues(*t, AStartAddress, AIOType, AShortName, AIOName, ARangeType, ADefault, AConstant, AForceWrite,
                 AGainCode);
    return InsertIO2(ndx, std::move(t));
}

TIOItem* TIOCollection::AddIO2(std::unique_ptr<TIOItem> io) { return static_cast<TIOItem*>(Add(std::move(io))); }

TIOItem* TIOCollection::InsertIO2(int ndx, std::unique_ptr<TIOItem> io)
{
    // An index at or past the end appends and a negative one inserts at the front; e.g. with Count
    // 3, ndx 7 appends.
    if (ndx >= Count())
        return AddIO2(std::move(io));
    return static_cast<TIOItem*>(Insert(std::max(ndx, 0), std::move(io)));
}

void TIOCollection::UpdateIO_NoName(int ndx, const TIOItem& io)
{
    if (ndx < 0 || ndx >= Count())
        return;
    // Out-of-range positions and non-tag members such as folders are ignored; the name, short name
    // and source type are kept.
    if (auto* t = dynamic_cast<TIOItem*>(getItems(ndx)))
        CopyTagValues(*t, io);
}

// ---- TVirtualCollection -------------------------------------------------------

std::unique_ptr<THMIItem> TVirtualCollection::CreateItem() { return std::make_unique<TVirtualItem>(); }

void TVirtualCollection::WriteData(THMIWriter& AWriter) const
{
    writeMembers(AWriter, QStringLiteral("<Virtual>"), QStringLiteral("</Virtual>"));
}
