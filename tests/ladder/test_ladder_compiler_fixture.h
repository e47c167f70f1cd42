#pragma once
// Ladder programs for the compiler tests: entries written in the ladder file's
// form, loaded against the test project's tags and compiled in memory, and
// the pieces of the generated text that a test looks at.
#include "LadderTestFixture.h"

#include "ladder/uLadderBuilder.h"
#include "project/uFStrings.h"

#include <QList>

using TLdxEntry = QStringList;  // the lines of one rung or comment

// A contact, coil or pin variable: "" none, "=5" a constant, "&name" a
// handle, else a tag name.
inline QString LdxVar(const QString& var)
{
    if (var.isEmpty())
        return QString();
    if (var.startsWith(QLatin1Char('=')))
        return QStringLiteral(" VarType=\"Const\" Default=\"%1\"").arg(var.mid(1));
    if (var.startsWith(QLatin1Char('&')))
        return QStringLiteral(" VarType=\"Handle\" VarName=\"%1\"").arg(var.mid(1));
    return QStringLiteral(" VarType=\"DI\" VarName=\"%1\"").arg(var);
}

inline QString LdxContact(int type, const QString& var)
{
    return QStringLiteral("<Contact Type=\"%1\"%2 />").arg(type).arg(LdxVar(var));
}

inline QString LdxCoil(int type, const QString& var)
{
    return var.isEmpty() ? QStringLiteral("<Coil Type=\"%1\" />").arg(type)
                         : QStringLiteral("<Coil Type=\"%1\" VarName=\"%2\"/>").arg(type).arg(var);
}

inline QString LdxJump(const QString& label) { return QStringLiteral("<Jump Label=\"%1\" />").arg(label); }

// A block of the given kind ("Parallel", "Series") around element lines.
inline QStringList LdxBlock(const QString& kind, const QStringList& elements)
{
    QStringList lines{QLatin1Char('<') + kind + QLatin1Char('>')};
    for (const QString& e : elements)
        lines << QStringLiteral("  ") + e;
    return lines << QStringLiteral("</") + kind + QLatin1Char('>');
}

inline TLdxEntry LdxRung(const QStringList& contacts, const QStringList& coils, const QString& label = QString())
{
    TLdxEntry lines{QStringLiteral("<Rung>"), QStringLiteral("  <Head Label=\"%1\"/>").arg(label)};
    for (const auto& [kind, elements] : {std::pair{QStringLiteral("ContactSeries"), contacts}, {QStringLiteral("CoilSeries"), coils}})
        for (const QString& line : LdxBlock(kind, elements))
            lines << QStringLiteral("  ") + line;
    return lines << QStringLiteral("  <Tail />") << QStringLiteral("</Rung>");
}

inline TLdxEntry LdxComment(const QString& text)
{
    return {QStringLiteral("<Comment Comments=\"%1\"").arg(text), QStringLiteral(" />")};
}

// A ladder file holding the entries.
inline QByteArray LdxText(const QList<TLdxEntry>& entries)
{
    QString text = QStringLiteral("\xFEFF<?xml version=\"1.0\"?>\r\n<xml>\r\n");
    for (const TLdxEntry& entry : entries)
        text += entry.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return (text + QStringLiteral("</xml>\r\n")).toUtf8();
}

// The lines of the function whose first line is header, through its "}".
inline QStringList FunctionLines(const QStringList& lines, const QString& header)
{
    const qsizetype at = lines.indexOf(header);
    if (at < 0)
        return {QStringLiteral("<no ") + header + QLatin1Char('>')};
    const qsizetype end = lines.indexOf(QStringLiteral("}"), at);
    return lines.mid(at, end - at + 1);
}

class LadderCompilerTest : public LadderFileTest {
protected:
    // Loads the entries as the file name and compiles them into memory.
    QString build(const QList<TLdxEntry>& entries, const QString& name = QStringLiteral("Main.ldx"))
    {
        TLadderList list;
        load(list, LdxText(entries), name);
        TFStrings ss;
        BuildLadder(ss, name, list, ladderContext());
        return ss.Text();
    }

    QStringList buildLines(const QList<TLdxEntry>& entries) { return build(entries).split(QStringLiteral("\r\n")); }
};
