/*
 * Escapes project texts so they can be placed inside generated C string literals or comments.
 */
#include "project/uCText.h"

namespace {

// The code is written in base 8 with width 3 and zero fill, so 0x01 becomes "\001".
QString octalEscape(ushort u) { return QStringLiteral("\\%1").arg(u, 3, 8, QLatin1Char('0')); }

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

} // namespace

QString CStringLiteralText(const QString& AText)
{
    QString r;
    r.reserve(AText.size());
    QChar previous;
    for (QChar c : AText) {
        switch (c.unicode()) {
        case '\\': r += QLatin1String("\\\\"); break;
        case '"': r += QLatin1String("\\\""); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\t': r += QLatin1String("\\t"); break;
        case '?': r += previous == QLatin1Char('?') ? QStringLiteral("\\?") : QStringLiteral("?"); break;
        default: r += isControl(c) ? octalEscape(c.unicode()) : QString(c);
        }
        previous = c;
    }
    return r;
}

QString CCommentText(const QString& AText)
{
    QString r = AText;
    for (QChar& c : r)
        if (isControl(c))
            c = QLatin1Char(' ');
    for (const char* pair : {"*/", "/*", "??"}) {
        const QString from = QLatin1String(pair);
        const QString to = QString(from[0]) + QLatin1Char(' ') + from[1];
        while (r.contains(from))
            r.replace(from, to);
    }
    while (!r.isEmpty() && (r.back() == QLatin1Char(' ') || r.back() == QLatin1Char('\\')))
        r.chop(1);
    return r;
}
