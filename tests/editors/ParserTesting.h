#pragma once
// Describing what the declaration parser recorded, for readable comparisons.
#include "editors/CppParser.h"

#include <QStringList>

// "Kind Type|Command|Args|Line|DeclImplLine"
inline QString Describe(const TStatement& st)
{
    return QStringLiteral("%1 %2|%3|%4|%5|%6")
        .arg(StatementKindStr(st._Kind), st._Type, st._Command, st._Args)
        .arg(st._Line)
        .arg(st._DeclImplLine);
}

inline QStringList Describe(const TCppParser& parser)
{
    QStringList all;
    for (const auto& st : parser.Statements())
        all << Describe(*st);
    return all;
}

// The names of the function statements, as the event-code editor lists them.
inline QStringList FunctionNames(const TCppParser& parser)
{
    QStringList names;
    for (const auto& st : parser.Statements())
        if (st->_Kind == skFunction)
            names << st->_Command;
    return names;
}
