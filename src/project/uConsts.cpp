/*
 * Converts the project's enumerations to the names used in files and lists, and back again. Each
 * name list is indexed by the enum's value, so its order must match the enum's. The reverse
 * lookups use IndexOfName and fall back to a default value when nothing matches. Protocol codes
 * reach their display names through two parallel lists, and the identifier helpers accept or
 * produce names made only of ASCII digits, letters and "_".
 */
#include "project/uConsts.h"

#include "project/uNameCompare.h"

// Index 0 is the empty name, so hoNone reads and writes as "".
const QStringList OrientNames = {QString(), QStringLiteral("Portrait"), QStringLiteral("Landscape"),
                                 QStringLiteral("PortraitFlip"), QStringLiteral("LandscapeFlip")};

QString OrientName(THMIOrient o)
{
    const int i = int(o);
    return i >= 0 && i < OrientNames.size() ? OrientNames[i] : QString();
}

THMIOrient OrientFromName(const QString& name, THMIOrient unknownResult)
{
    const qsizetype i = IndexOfName(OrientNames, name);
    // The list position is cast straight back to the enum, so inserting a name out of enum order
    // would shift every later value.
    return i < 0 ? unknownResult : THMIOrient(i);
}

const QStringList DownloadInterfaceNames = {QStringLiteral("ethernet"), QStringLiteral("serial"),
                                            QStringLiteral("USB"), QStringLiteral("JTAG"),
                                            QStringLiteral("unknown")};

TDownloadInterface DownloadInterfaceFromName(const QString& name)
{
    const qsizetype i = IndexOfName(DownloadInterfaceNames, name);
    return i < 0 ? diUnknown : TDownloadInterface(i);
}

namespace {
const QStringList IOTypeNames = {QStringLiteral("Unknown"), QStringLiteral("DIO"), QStringLiteral("AIO"),
                                 QStringLiteral("DO"), QStringLiteral("DI"), QStringLiteral("AO"),
                                 QStringLiteral("AI"), QStringLiteral("Virtual"), QStringLiteral("Const"),
                                 QStringLiteral("Handle")};
const QStringList LanguageNames = {QStringLiteral("English"), QStringLiteral("Russian"),
                                   QStringLiteral("Latin1s"), QStringLiteral("French")};
const QStringList ProtocolNames = {QStringLiteral("Unknown"), QStringLiteral("Modbus TCP Master"),
                                   QStringLiteral("Modbus RTU Master"), QStringLiteral("Modbus TCP Slave"),
                                   QStringLiteral("Modbus RTU Slave"), QStringLiteral("QLNK Master"),
                                   QStringLiteral("Modbus ASCII Master"), QStringLiteral("Modbus ASCII Slave")};
}

QString IOTypeName(TIOType t)
{
    const int i = int(t);
    // TIOType is unsigned, so only the upper bound needs a check; a value past "Handle" reads as
    // "Unknown".
    return i < IOTypeNames.size() ? IOTypeNames[i] : IOTypeNames[0];
}

TIOType IOTypeFromName(const QString& name)
{
    const qsizetype i = IndexOfName(IOTypeNames, name);
    return i < 0 ? ioUnknown : TIOType(i);
}

bool IOTypeIsPhysical(const QString& typeName)
{
    const TIOType t = IOTypeFromName(typeName);
    // Relies on the enum order DIO, AIO, DO, DI, AO, AI; for example "ai" gives ioAI and true,
    // while "Virtual", "Const", "Handle" and unknown names give false.
    return t >= ioDIO && t <= ioAI;
}

QString LanguageSupportName(TLanguageSupport l)
{
    const int i = int(l);
    return i >= 0 && i < LanguageNames.size() ? LanguageNames[i] : LanguageNames[0];
}

TLanguageSupport LanguageSupportFromName(const QString& name)
{
    const qsizetype i = IndexOfName(LanguageNames, name);
    return i < 0 ? English : TLanguageSupport(i);
}

const QStringList SourceTypeNames = {QStringLiteral("int32"), QStringLiteral("uint32"),
                                     QStringLiteral("int16"), QStringLiteral("uint16")};
const int GainMultipliers[6] = {1, 10, 100, 1000, 10000, 100000};

// Parallel to ProtocolNames, position for position: "MRTUM" at index 2 pairs with "Modbus RTU
// Master".
const QStringList ProtocolCodes = {QStringLiteral("Unknown"), QStringLiteral("MTCPM"), QStringLiteral("MRTUM"),
                                   QStringLiteral("MTCPS"), QStringLiteral("MRTUS"), QStringLiteral("QLNK"),
                                   QStringLiteral("MASCM"), QStringLiteral("MASCS")};

QString ProtocolDisplayName(const QString& code)
{
    // QStringList::indexOf matches exactly, letter case included; a miss gives -1, which maps to
    // index 0, "Unknown".
    const int i = ProtocolCodes.indexOf(code);
    return ProtocolNames[i < 0 ? 0 : i];
}

bool IsIdentifierChar(QChar c)
{
    // Only ASCII is accepted, so letters outside A-Z and a-z fail.
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

QString IdentifierForm(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("NoName");
    QString r = text;
    for (QChar& c : r)
        if (!IsIdentifierChar(c))
            c = QLatin1Char('_');
    // Runs after the replacement, e.g. "3 axis" becomes "3_axis" and then "__axis".
    if (r[0].unicode() >= '0' && r[0].unicode() <= '9')
        r[0] = QLatin1Char('_');
    return r;
}

bool IsIdentifier(const QString& text)
{
    if (text.isEmpty() || (text[0].unicode() >= '0' && text[0].unicode() <= '9'))
        return false;
    for (QChar c : text)
        if (!IsIdentifierChar(c))
            return false;
    return true;
}
