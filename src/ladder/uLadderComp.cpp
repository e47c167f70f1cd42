#include "ladder/uLadderComp.h"

#include "project/uFormat.h"
#include "project/uIOItem.h"
#include "project/uXML.h"

namespace {

// The keys that set the kinds of contacts and coils, by kind; they are also
// the symbols drawn for the kinds.
constexpr QStringView ContactKindKeys = u" \\PN";
constexpr QStringView CoilKindKeys = u" \\SRPN";

// Sets kind to the position of the key in keys (letters in either case);
// false when the key is not there.
bool setKindOfKey(QChar Key, QStringView keys, qint32& kind)
{
    const qsizetype k = keys.indexOf(Key.toUpper());
    if (k >= 0)
        kind = qint32(k);
    return k >= 0;
}

// The symbol of a kind: its key, nothing for kind 0 (the space) or an unknown kind.
QString kindSymbol(QStringView keys, qint32 kind) { return kind > 0 ? keys.mid(kind, 1).toString() : QString(); }

// The clone of node with the kind field of its class copied.
template <typename T, typename Field>
std::unique_ptr<TLadderNode> cloneWith(const T& node, Field T::*field)
{
    std::unique_ptr<TLadderNode> n = node.TLadderNode::Clone();
    static_cast<T&>(*n).*field = node.*field;
    return n;
}

} // namespace

QStringList LadderVarAttributes(const PLadderVar& AVar)
{
    if (!AVar)
        return QStringList();
    QStringList attributes{Fmt(QStringLiteral("VarType=\"%s\""), IOTypeName(AVar->IOType()))};
    if (AVar->VarIsConst())
        attributes.append(Fmt(QStringLiteral("Default=\"%d\""), AVar->IOItem()->DefaultValue));
    // A project tag of type Const keeps its name too, so that it reads back as
    // that tag (its value stays for when the tag is gone).
    const auto* var = dynamic_cast<const TLadderVar*>(AVar.get());
    if (!AVar->VarIsConst() || (var && !var->FIOItemNeedFree()))
        attributes.append(Fmt(QStringLiteral("VarName=\"%s\""), XMLEscapeValue(AVar->IOName())));
    return attributes;
}

// ---- TLadderContact --------------------------------------------------------------

bool TLadderContact::KeyPress(QChar Key) { return setKindOfKey(Key, ContactKindKeys, ContactType); }

QString TLadderContact::KindSymbol(qint32 AKind) { return kindSymbol(ContactKindKeys, AKind); }

std::unique_ptr<TLadderNode> TLadderContact::Clone() const { return cloneWith(*this, &TLadderContact::ContactType); }

void TLadderContact::WriteData(TLadderWriter& AWriter) const
{
    QStringList attributes{Fmt(QStringLiteral("Type=\"%d\""), ContactType)};
    attributes += LadderVarAttributes(LadderVar);
    AWriter.writeln(QStringLiteral("<%s %s />"), XMLType(), attributes.join(QLatin1Char(' ')));
}

void TLadderContact::ReadData(const TXMLNode& ANode, TLadderReader& AReader)
{
    ContactType = AReader.ReadInt(ANode, QStringLiteral("Type"), 0, KindCount - 1);
    LadderVar = AReader.ReadVar(ANode);
    TLadderNode::ReadData(ANode, AReader);
}

// ---- TLadderCoil -----------------------------------------------------------------

bool TLadderCoil::KeyPress(QChar Key) { return setKindOfKey(Key, CoilKindKeys, CoilType); }

QString TLadderCoil::KindSymbol(qint32 AKind) { return kindSymbol(CoilKindKeys, AKind); }

std::unique_ptr<TLadderNode> TLadderCoil::Clone() const { return cloneWith(*this, &TLadderCoil::CoilType); }

void TLadderCoil::WriteData(TLadderWriter& AWriter) const
{
    const QString name = LadderVar ? LadderVar->IOName() : QString();
    if (name.trimmed().isEmpty())
        AWriter.writeln(QStringLiteral("<%s Type=\"%d\" />"), XMLType(), CoilType);
    else
        AWriter.writeln(QStringLiteral("<%s Type=\"%d\" VarName=\"%s\"/>"), XMLType(), CoilType, XMLEscapeValue(name));
}

void TLadderCoil::ReadData(const TXMLNode& ANode, TLadderReader& AReader)
{
    CoilType = AReader.ReadInt(ANode, QStringLiteral("Type"), 0, KindCount - 1);
    LadderVar = AReader.FindTag(ANode.attr(QStringLiteral("VarName")));
    TLadderNode::ReadData(ANode, AReader);
}

// ---- TLadderJump -----------------------------------------------------------------

std::unique_ptr<TLadderNode> TLadderJump::Clone() const { return cloneWith(*this, &TLadderJump::JumpLabel); }

void TLadderJump::WriteData(TLadderWriter& AWriter) const
{
    AWriter.writeln(QStringLiteral("<%s Label=\"%s\" />"), XMLType(), XMLEscapeValue(JumpLabel));
}

void TLadderJump::ReadData(const TXMLNode& ANode, TLadderReader& AReader)
{
    JumpLabel = ANode.attr(QStringLiteral("Label")).trimmed();
    TLadderNode::ReadData(ANode, AReader);
}

// ---- rails -----------------------------------------------------------------------

int TLadderRungHead::RungIndex() const
{
    TLadderRung* rung = GetHeadNode();
    auto* list = rung ? dynamic_cast<TLadderList*>(rung->Owner) : nullptr;
    return list ? list->IndexOf(rung) : -1;
}

void TLadderRungHead::WriteData(TLadderWriter& AWriter) const
{
    AWriter.writeln(QStringLiteral("<%s Label=\"%s\"/>"), XMLType(), XMLEscapeValue(RungLabel));
}

void TLadderRungHead::ReadData(const TXMLNode& ANode, TLadderReader& AReader)
{
    RungLabel = ANode.attr(QStringLiteral("Label")).trimmed();
    TLadderNode::ReadData(ANode, AReader);
}

void TLadderRungTail::WriteData(TLadderWriter& AWriter) const { AWriter.writeln(QStringLiteral("<%s />"), XMLType()); }

// ---- TLadderComment --------------------------------------------------------------

std::unique_ptr<TLadderComment> TLadderComment::CreateWithString(const QString& AText)
{
    auto comment = std::make_unique<TLadderComment>();
    comment->CommentString = AText;
    return comment;
}

// The element spans two lines: the attribute ends the first, " />" is the second.
void TLadderComment::WriteData(TLadderWriter& AWriter) const
{
    AWriter.writeln(QStringLiteral("<%s %s />"), XMLType(),
                    Fmt(QStringLiteral("Comments=\"%s\"\r\n"), XMLEscapeValue(CommentString)));
}

void TLadderComment::ReadData(const TXMLNode& ANode, TLadderReader& AReader)
{
    CommentString = ANode.attr(QStringLiteral("Comments"));
    TLadderNode::ReadData(ANode, AReader);
}
