#pragma once
// Enumerations shared by the project model and their names in files and lists.
#include <QString>
#include <QStringList>

enum THMIOrient { hoNone, hoPortrait, hoLandscape, hoPortraitFlip, hoLandscapeFlip };
enum TDownloadInterface { diEthernet, diSerial, diUSB, diJTAG, diUnknown };
enum TIOType : quint8 { ioUnknown, ioDIO, ioAIO, ioDO, ioDI, ioAO, ioAI, ioVirtual, ioConst, ioHandle };
enum TLanguageSupport { English, Russian, Latin1s, French };

// "", "Portrait", "Landscape", "PortraitFlip", "LandscapeFlip"
QString OrientName(THMIOrient o);
// Index of name among the orientation names ignoring case; "" gives hoNone,
// an unknown name gives unknownResult.
THMIOrient OrientFromName(const QString& name, THMIOrient unknownResult = hoPortrait);
extern const QStringList OrientNames;

// "ethernet", "serial", "USB", "JTAG", "unknown"
extern const QStringList DownloadInterfaceNames;
TDownloadInterface DownloadInterfaceFromName(const QString& name);  // no match: diUnknown

// "Unknown", "DIO", "AIO", "DO", "DI", "AO", "AI", "Virtual", "Const", "Handle"
QString IOTypeName(TIOType t);
TIOType IOTypeFromName(const QString& name);  // ignoring case; no match: ioUnknown
bool IOTypeIsPhysical(const QString& typeName);

// "English", "Russian", "Latin1s", "French"
QString LanguageSupportName(TLanguageSupport l);
TLanguageSupport LanguageSupportFromName(const QString& name);  // unknown: English

// Source data types: "int32", "uint32", "int16", "uint16"
extern const QStringList SourceTypeNames;
// Gain multipliers 1, 10, ..., 100000
extern const int GainMultipliers[6];

// Protocol codes of module series and their display names.
extern const QStringList ProtocolCodes;         // "Unknown", "MTCPM", ...
QString ProtocolDisplayName(const QString& code);  // unknown code: "Unknown"

// Identifier form: characters outside 0-9 A-Z a-z _ become "_", a leading
// digit becomes "_", an empty text becomes "NoName".
// 0-9, A-Z, a-z or "_".
bool IsIdentifierChar(QChar c);
QString IdentifierForm(const QString& text);
// True when text is a C identifier (not empty, no leading digit, 0-9 A-Z a-z _ only).
bool IsIdentifier(const QString& text);
