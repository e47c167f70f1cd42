// Reference properties: frames, object lists and links to other controls.
#include "document/uFlexPropKinds.h"

#include "project/uFormat.h"

namespace {

// Control characters and backslashes are dropped because the backslash separates the parts of a
// link path; "A\B" is written as "AB".
QString cleanControlName(const QString& name)
{
    QString clean;
    for (QChar c : name)
        if (c.unicode() >= 32 && c != '\\')
            clean += c;
    return clean;
}

// A document name with spaces, control characters, quotes or backslashes must be quoted so that
// ParseLinkPath can tell where it ends.
bool docNameNeedsQuotes(const QString& name)
{
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.unicode() <= 32 || c == '"' || c == '\\' || c == '\''; });
}

} // namespace

// Builds "\ID:Name" plus "\Prop" when a property is given, prefixed by the document name. For
// example, ID 7, "Pump" and "Speed" give "\7:Pump\Speed"; with document "My plant" that name is
// put in quotes in front, and any inner quotes are doubled.
QString FormatLinkPath(quint32 ID, const QString& ControlName, const QString& PropName, const QString& DocName)
{
    QString path = Fmt("\\%d:%s", ID, cleanControlName(ControlName));
    if (!PropName.isEmpty())
        path += "\\" + PropName;
    if (DocName.isEmpty())
        return path;
    if (!docNameNeedsQuotes(DocName))
        return DocName + path;
    return "\"" + QString(DocName).replace("\"", "\"\"") + "\"" + path;
}

bool ParseLinkPath(const QString& Text, TLinkPath& Path)
{
    Path = TLinkPath();
    int pos = 0;
    // A quoted name ends at the first lone quote, and a doubled quote inside it stands for one
    // quote.
    if (Text.startsWith('"')) {
        QString name;
        int i = 1;
        for (; i < Text.size(); ++i) {
            if (Text[i] == '"' && i + 1 < Text.size() && Text[i + 1] == '"') {
                name += '"';
                ++i;
            } else if (Text[i] == '"') {
                break;
            } else {
                name += Text[i];
            }
        }
        // Text with no closing quote is not a link path.
        if (i >= Text.size())
            return false;
        Path.DocName = name;
        pos = i + 1;
    } else {
        // An unquoted name runs up to the first backslash, so it is empty in "\7:Pump".
        pos = int(Text.indexOf('\\'));
        if (pos < 0)
            return false;
        Path.DocName = Text.left(pos);
    }
    if (pos >= Text.size() || Text[pos] != '\\')
        return false;
    QString rest = Text.mid(pos + 1);
    int colon = int(rest.indexOf(':'));
    bool ok = false;
    // Without a colon, ok stays false and parsing fails; an ID that is not a number fails the same
    // way.
    Path.ID = colon < 0 ? 0 : rest.left(colon).toUInt(&ok);
    if (!ok)
        return false;
    QString names = rest.mid(colon + 1);
    int bs = int(names.indexOf('\\'));
    // Only the first backslash after the colon splits the control name from the property name, so
    // the property part may itself contain backslashes.
    Path.ControlName = bs < 0 ? names : names.left(bs);
    Path.PropName = bs < 0 ? QString() : names.mid(bs + 1);
    return true;
}

// ------------------------------------------------------------------ TRefProp

TRefProp::TRefProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    FStyle << psRef;
}

TPropOwner* TRefProp::Document() const
{
    return FOwner ? FOwner->Owner() : nullptr;
}

TPropOwner* TRefProp::Target() const
{
    TPropOwner* doc = Document();
    // ID 0 means no target; otherwise the target is looked up by ID on each call, so the result
    // follows the document's current controls.
    return doc && FTargetID ? doc->FindControlByID(FTargetID) : nullptr;
}

void TRefProp::setTarget(TPropOwner* Value)
{
    ChangeTarget(Value ? Value->OwnerID() : 0);
}

void TRefProp::ChangeTarget(quint32 ID)
{
    ChangeValue(ID == FTargetID, [this, ID] { FTargetID = ID; });
}

void TRefProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    if (!PropName.isEmpty())
        return;
    QString text = Value.toText().trimmed();
    // Blank text clears the target, while text that finds nothing leaves the old target in place.
    if (text.isEmpty())
        return ChangeTarget(0);
    if (TPropOwner* target = FindTarget(text))
        ChangeTarget(target->OwnerID());
}

PropValue TRefProp::GetPropValue(const QString& PropName)
{
    if (!PropName.isEmpty())
        return PropValue();
    TPropOwner* target = Target();
    return target ? TargetText(target) : QString();
}

TSchemeRefProp::TSchemeRefProp(TPropList* AOwner, const QString& AName) : TRefProp(AOwner, AName)
{
    InitEditForm();
    FIsEnum = true;
}

void TSchemeRefProp::GetEnumList(QStringList& List)
{
    if (TPropOwner* doc = Document())
        doc->GetSchemeNames(List);
}

QString TSchemeRefProp::TargetText(TPropOwner* Target) const
{
    return Target->OwnerName();
}

TPropOwner* TSchemeRefProp::FindTarget(const QString& Text) const
{
    TPropOwner* doc = Document();
    return doc ? doc->FindScheme(Text) : nullptr;
}

TObjectListRefProp::TObjectListRefProp(TPropList* AOwner, const QString& AName) : TRefProp(AOwner, AName)
{
    InitEditForm();
}

QString TObjectListRefProp::TargetText(TPropOwner* Target) const
{
    // The name is followed directly by the ID, so "Valves" with ID 12 gives "Valves12".
    return Fmt("%s%d", Target->OwnerName(), Target->OwnerID());
}

TPropOwner* TObjectListRefProp::FindTarget(const QString& Text) const
{
    TPropOwner* doc = Document();
    return doc ? doc->FindObjectList(Text) : nullptr;
}

// ----------------------------------------------------------------- TLinkProp

TLinkProp::TLinkProp(TPropList* AOwner, const QString& AName) : TRefProp(AOwner, AName)
{
    InitEditForm();
}

void TLinkProp::setLink(TPropOwner* Control, const QString& PropName)
{
    ChangeLink(Control ? Control->OwnerID() : 0, Control ? PropName : QString(), QString());
}

void TLinkProp::ChangeLink(quint32 ID, const QString& PropName, const QString& External)
{
    bool same = ID == FTargetID && PropName == FLinkPropName && External == FExternalPath;
    ChangeValue(same, [&] {
        FTargetID = ID;
        FLinkPropName = PropName;
        FExternalPath = External;
    });
}

void TLinkProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    if (!PropName.isEmpty())
        return;
    QString text = Value.toText().trimmed();
    TLinkPath path;
    if (text.isEmpty())
        return ChangeLink(0, QString(), QString());
    if (!ParseLinkPath(text, path))
        return;
    TPropOwner* doc = Document();
    // A path into another document is kept only as text: the target ID is cleared and GetPropValue
    // returns that text.
    if (!path.DocName.isEmpty() && (!doc || path.DocName != doc->DocumentName()))
        return ChangeLink(0, QString(), text);
    quint32 id = path.ID;
    // Controls loaded together may have taken new identifiers.
    if (TPropRefList* refs = FOwner ? FOwner->RefList() : nullptr)
        if (quint32 alias = refs->GetIDAlias(id))
            id = alias;
    // An ID that matches no control after aliasing leaves the link unchanged.
    if (doc && doc->FindControlByID(id))
        ChangeLink(id, path.PropName, QString());
}

PropValue TLinkProp::GetPropValue(const QString& PropName)
{
    if (!PropName.isEmpty())
        return PropValue();
    if (!FExternalPath.isEmpty())
        return FExternalPath;
    TPropOwner* target = Target();
    return target ? TargetText(target) : QString();
}

QString TLinkProp::TargetText(TPropOwner* Target) const
{
    return FormatLinkPath(Target->OwnerID(), Target->OwnerName(), FLinkPropName);
}

TPropOwner* TLinkProp::FindTarget(const QString& Text) const
{
    TLinkPath path;
    TPropOwner* doc = Document();
    // Only the ID is used here; the document and property parts of the text are ignored.
    return doc && ParseLinkPath(Text, path) ? doc->FindControlByID(path.ID) : nullptr;
}

TLinkPointProp::TLinkPointProp(TPropList* AOwner, const QString& AName) : TLinkProp(AOwner, AName)
{
    InitEditForm();
}
