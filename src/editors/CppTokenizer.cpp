#include "editors/CppTokenizer.h"

void TCppTokenizer::Reset()
{
    FTokens.clear();
}

void TCppTokenizer::Tokenize(const QChar* startAt)
{
    if (!startAt)
        return;
    Reset();
    FTokens.push_back(TToken{QString(), 1});
}

void TCppTokenizer::Tokenize(const QString& fileName)
{
    (void)fileName;
    Reset();
}

void TCppTokenizer::Tokenize(QIODevice* stream)
{
    (void)stream;
    Reset();
}
