// libFuzzer target for the C declaration parser: arbitrary bytes as the text
// of a header and of a C file, with what every parse must keep: identifiers
// that count up from 0, parents recorded before their members, lines inside
// the text, and the other half of a declaration at a line inside it too.
#include "editors/CppParser.h"
#include "editors/CppTokenizer.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const TCppParser& parser, int lines)
{
    QSet<int> seen;
    int previous = -1;
    for (const auto& st : parser.Statements()) {
        if (st->_ID <= previous || (st->_ParentID >= 0 && !seen.contains(st->_ParentID)))
            std::abort();
        if (st->_Line < 1 || st->_Line > lines || st->_DeclImplLine < 1 || st->_DeclImplLine > lines)
            std::abort();
        seen.insert(st->_ID);
        previous = st->_ID;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nul = text.indexOf(QChar(0));
    const int lines = 1 + int((nul < 0 ? text : text.left(nul)).count(QLatin1Char('\n')));
    TCppTokenizer tokenizer;
    TCppParser parser;
    parser.setTokenizer(&tokenizer);
    parser.LogStatements = true;
    std::size_t logged = 0;
    parser.OnLogStatement = [&logged](const QString& msg) { logged += std::size_t(msg.size()); };
    for (const char* name : {"fuzz.h", "fuzz.c"}) {
        parser.Reset(false);
        parser.ParseText(text, QString::fromLatin1(name));
        check(parser, lines);
    }
    return 0;
}
