/*
 * Implements the name checks. Each check walks the text with a predicate of allowed characters,
 * and characterFault turns the first refused character into a sentence fragment. An empty result
 * means the text can be used. Ladder identifiers are built from the stored file name, and
 * CheckedLadderIdentifier throws Exception instead of returning a fault.
 */
#include "project/uNameRules.h"

#include "project/uErrors.h"
#include "project/uPlatform.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    const ushort u = c.unicode();
    // Compares raw UTF-16 code units, so accented or other non-ASCII letters are refused.
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Why one character is not allowed; "" when the other checks let it pass.
QString characterFault(QChar c)
{
    const ushort u = c.unicode();
    // Control characters and characters outside ASCII are tested first, so a tab gets words
    // instead of being quoted. A blank and a double quote are also named in words, since quoting
    // them would read badly.
    if (u < 0x20 || u == 0x7F)
        return QStringLiteral("holds a control character");
    if (u > 0x7F)
        return QStringLiteral("holds a character outside ASCII (\"%1\")").arg(c);
    if (c == QLatin1Char(' '))
        return QStringLiteral("holds a blank");
    if (c == QLatin1Char('"'))
        return QStringLiteral("holds a double quote");
    return QStringLiteral("holds the character \"%1\"").arg(c);
}

// The fault of the first character of text that allowed does not accept.
template <typename Allowed>
QString firstCharacterFault(const QString& text, Allowed allowed)
{
    // Stops at the first refused character; later faults are not reported.
    for (QChar c : text)
        if (!allowed(c))
            return characterFault(c);
    return QString();
}

const QSet<QString>& cKeywords()
{
    // QSet::contains matches exact case, so "Int" passes while "int" is refused.
    static const QSet<QString> keywords{
        "auto",     "break",    "case",     "char",     "const",    "continue", "default",       "do",
        "double",   "else",     "enum",     "extern",   "float",    "for",      "goto",          "if",
        "inline",   "int",      "long",     "register", "restrict", "return",   "short",         "signed",
        "sizeof",   "static",   "struct",   "switch",   "typedef",  "union",    "unsigned",      "void",
        "volatile", "while",    "_Alignas", "_Alignof", "_Atomic",  "_Bool",    "_Complex",      "_Generic",
        "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local", "asm", "typeof", "__asm__", "__typeof__"};
    return keywords;
}

} // namespace

QString MakeNameFault(const QString& AName)
{
    if (AName.isEmpty())
        return QStringLiteral("is empty");
    // The leading "-" test runs before the character scan, so "-x" gets its own message. A "-"
    // later in the name is allowed by the predicate below.
    if (AName.startsWith(QLatin1Char('-')))
        return QStringLiteral("starts with \"-\"");
    return firstCharacterFault(AName, [](QChar c) {
        return isAsciiLetterOrDigit(c) || QStringView(u"_.+-").contains(c);
    });
}

QString MakeValueFault(const QString& AValue)
{
    // An empty value passes, because the loop has nothing to refuse.
    return firstCharacterFault(AValue, [](QChar c) {
        return isAsciiLetterOrDigit(c) || QStringView(u".:-_").contains(c);
    });
}

QString CIdentifierFault(const QString& AName)
{
    if (AName.isEmpty())
        return QStringLiteral("is empty");
    // Checked before the characters, so "9$" reports the leading digit rather than the "$".
    if (AName[0] >= QLatin1Char('0') && AName[0] <= QLatin1Char('9'))
        return QStringLiteral("starts with a digit");
    const QString fault =
        firstCharacterFault(AName, [](QChar c) { return isAsciiLetterOrDigit(c) || c == QLatin1Char('_'); });
    if (!fault.isEmpty())
        return fault;
    // Reached only when every character is allowed, so "_Bool" and "while" are refused here and
    // not earlier.
    if (cKeywords().contains(AName))
        return QStringLiteral("is the C keyword \"%1\"").arg(AName);
    return QString();
}

QString IPv4AddressFault(const QString& AAddress)
{
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch m = dotted.match(AAddress);
    bool inRange = m.hasMatch();
    for (int i = 1; inRange && i <= 4; ++i)
        inRange = m.captured(i).toInt() <= 255;
    return inRange ? QString()
                   : QStringLiteral("is not an IPv4 address (four numbers from 0 to 255 separated by dots)");
}

QString LadderIdentifier(const QString& ALadderName)
{
    QString id = Platform::StoredFileName(ALadderName);
    // Replacement happens before lowering: "My-Prog.v2.ldx" gives "my_prog_v2_ldx".
    id.replace(QLatin1Char('.'), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return id.toLower();
}

QString CheckedLadderIdentifier(const QString& ALadderName)
{
    // Lowering keeps non-ASCII letters and blanks, so file names with them fail this pattern. A
    // name without an extension, "Main", becomes "main" and is refused below.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString id = LadderIdentifier(ALadderName);
    if (!identifier.match(id).hasMatch())
        throw Exception(QStringLiteral("The ladder program %1 cannot be compiled: its file name does not make a C "
                                       "name (use letters, digits, \"_\", \".\" and \"-\").")
                            .arg(Platform::StoredFileName(ALadderName)));
    if (id == QLatin1String("main"))
        throw Exception(QStringLiteral("The ladder program %1 cannot be compiled: its C name ladder_main is the "
                                       "scan of all programs (give the file an extension).")
                            .arg(Platform::StoredFileName(ALadderName)));
    return id;
}

QString FrameUserHeaderName(const QString& AFrameName)
{
    // Only the last extension is replaced: "Main.frm.bak" gives "__main.frm.h".
    const qsizetype dot = AFrameName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? AFrameName : AFrameName.left(dot);
    return (QStringLiteral("__") + base + QStringLiteral(".h")).toLower();
}
