#pragma once
// The functions of a frame's user header as the C declaration parser finds
// them: the event-code editor's own tokenizer and parser, joined.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TEventCodeParser {
public:
    TEventCodeParser();
    ~TEventCodeParser();

    // Resets the tokenizer and the parser (keeping loaded statements), parses
    // the file and answers its function statements in order: the trimmed
    // name and the line (1-based) of the definition.
    std::vector<std::pair<QString, int>> Functions(const QString& AFileName);

private:
    struct TParts;
    std::unique_ptr<TParts> F;
};
