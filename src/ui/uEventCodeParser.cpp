/*
 * Wraps a C++ tokenizer and parser so that one object lists a file's functions. The constructor
 * hooks the parser to the tokenizer both share. Each Functions call resets both, parses the file
 * again, and keeps only function statements with a non-blank command, each paired with the line of
 * its definition.
 */
#include "ui/uEventCodeParser.h"

#include "editors/CppParser.h"
#include "editors/CppTokenizer.h"

struct TEventCodeParser::TParts {
    TCppTokenizer Tokenizer;
    TCppParser Parser;
};

TEventCodeParser::TEventCodeParser() : F(std::make_unique<TParts>())
{
    F->Parser.setTokenizer(&F->Tokenizer);
}

TEventCodeParser::~TEventCodeParser() = default;

std::vector<std::pair<QString, int>> TEventCodeParser::Functions(const QString& AFileName)
{
    F->Tokenizer.Reset();
    F->Parser.Reset(true);
    F->Parser.Parse(AFileName);
    std::vector<std::pair<QString, int>> functions;
    for (const auto& statement : F->Parser.Statements())
        if (statement->_Kind == skFunction && !statement->_Command.trimmed().isEmpty())
            functions.emplace_back(statement->_Command.trimmed(), statement->_DeclImplLine);
    return functions;
}
