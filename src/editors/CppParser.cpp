#include "editors/CppParser.h"

#include "editors/CppTokenizer.h"

TCppParser::TCppParser() = default;
TCppParser::~TCppParser() = default;

void TCppParser::Reset(bool keepLoaded)
{
    (void)keepLoaded;
    FStatements.clear();
}

void TCppParser::Parse(const QString& fileName)
{
    (void)fileName;
}

void TCppParser::Parse(const QStringList& lines)
{
    (void)lines;
}

QString StatementKindStr(TStatementKind kind)
{
    (void)kind;
    return QString();
}

QString StatementScopeStr(TStatementScope scope)
{
    (void)scope;
    return QString();
}

QString StatementClassScopeStr(TStatementClassScope scope)
{
    (void)scope;
    return QString();
}

bool IsCfile(const QString& fileName)
{
    (void)fileName;
    return false;
}

bool IsHfile(const QString& fileName)
{
    (void)fileName;
    return false;
}
