#pragma once
// The walk of the declaration parser over the tokens of one file: one
// statement step at a time, it recognises declarations by their punctuation
// and hands them to the parser, skipping bodies and expressions. Tokens are
// looked ahead through tables made once per file, so that a long run of
// tokens that never ends a declaration costs linear time.
#include "editors/CppParser.h"
#include "editors/CppTokenizer.h"

#include <QSet>
#include <functional>
#include <vector>

// What the walk hands on: statements (the parser's add rule answers the
// identifier of the record it added or updated), includes and log lines.
struct TFileScanSink {
    std::function<int(TStatement&&)> add;
    std::function<void(const QString& includedFile)> include;
    std::function<void(const QString& msg)> log;  // empty when statements are not logged
};

class TCppFileScan {
public:
    TCppFileScan(const std::vector<TToken>& tokens, const QString& fileName, bool isHeader, TFileScanSink sink);
    ~TCppFileScan();

    // One statement step; false when no tokens remain.
    bool step();
    int index() const { return FIndex; }
    int count() const { return FCount; }

private:
    struct TOpenStructure {
        int id;
        int level;
    };
    class TNextTable;

    const QString& tok(int i) const;
    int line(int i) const;
    int next(const TNextTable& table, int from) const;

    void statementStep();
    void closeBrace();
    void directive();
    void skipWord();
    bool accessSection();
    bool enumeration();
    void skipTypedef();
    void skipTemplate();
    bool isStructure(int at) const;
    void structure(int keyword, bool isTypedef);
    int structureName(int keyword, int nameAt, int brace, bool isTypedef);
    int namesAfterBody(int close, const QString& type);
    bool functionStep();
    int functionEnd(int argList) const;
    int knrBodyAt(int argList) const;
    void function(int argList, int closing);
    bool isVariable() const;
    void variables();

    int record(TStatement st, const QString& prefix);
    TStatement statement(TStatementKind kind, const QString& type, const QString& name, int line) const;
    QString joined(int from, int to) const;
    TStatementScope scope() const;
    int parentId() const;

    const std::vector<TToken>& FTokens;
    int FCount;
    QString FFileName;
    bool FIsHeader;
    TFileScanSink FSink;
    int FIndex = 0;
    int FLevel = 0;
    std::vector<TOpenStructure> FStructures;
    TStatementClassScope FAccess = scsNone;
    std::vector<bool> FSkipList;  // token indexes at which the rest of a statement is skipped
    std::vector<bool> FLinkageClose;  // the "}" of extern "C" blocks
    std::vector<int> FMatchingBrace;
    std::vector<int> FQualifiersEnd;
    std::vector<std::unique_ptr<TNextTable>> FTables;
    const TNextTable* FStops;            // , ; { }
    const TNextTable* FParenOrStops;     // begins with "(" or , ; { }
    const TNextTable* FDotOrArrow;       // ends with "." or "->"
    const TNextTable* FEnders;           // ends with ) , : ; ] { }
    const TNextTable* FSemicolon;         // begins with ";"
    const TNextTable* FSemicolonOrClose; // begins with ";" or "}"
    const TNextTable* FListEnd;          // ends with ")"
    const TNextTable* FLabelEnd;         // ends with ":" or "}"
    const TNextTable* FBraces;           // begins with "{" or "}"
    const TNextTable* FDeclEnd;          // begins with , ; ( { }
    const TNextTable* FTemplateEnd;      // ends with ; > {
    const TNextTable* FUnionEnd;         // ends with ; { }
    const TNextTable* FFunctionEnd;      // begins with : ; { }
    const TNextTable* FBlockStart;       // "{" or ; }
};
