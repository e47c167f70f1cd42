// libFuzzer target for the C tokenizer: arbitrary bytes as UTF-8 text and as
// UTF-16 text (through a stream), with what every run must keep: an end
// marker of empty text last, no other empty token, lines that start at 1,
// never go back and never pass the text's line count, and no argument list
// longer than the scratch limit.
#include "editors/CppTokenizer.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const TCppTokenizer& tokenizer, const QString& text)
{
    const auto& tokens = tokenizer.Tokens();
    if (tokens.empty() || !tokens.back().Text.isEmpty())
        std::abort();
    const qsizetype nul = text.indexOf(QChar(0));
    const int lines = 1 + int((nul < 0 ? text : text.left(nul)).count(QLatin1Char('\n')));
    int previous = 1;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        if (token.Text.isEmpty() || token.Line < previous || token.Line > lines)
            std::abort();
        if (token.Text.startsWith(QLatin1Char('(')) && token.Text.size() > TCppTokenizer::MaxArgListLength)
            std::abort();
        previous = token.Line;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TCppTokenizer tokenizer;
    tokenizer.LogTokens = true;
    std::size_t logged = 0;
    tokenizer.OnLogToken = [&logged](const QString& msg) { logged += std::size_t(msg.size()); };

    const QString text = QString::fromUtf8(bytes);
    tokenizer.TokenizeText(text);
    check(tokenizer, text);

    QByteArray copy = bytes;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    tokenizer.Tokenize(&stream);
    check(tokenizer, QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2));
    return 0;
}
