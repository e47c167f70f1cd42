/*
 * Scans the token list of one C or C++ file and reports includes, structures, enumerators,
 * functions and variables to a sink, without parsing expressions. The constructor precomputes
 * next-match tables, qualifier runs and matching-brace indexes, so each lookahead is one array
 * read. step advances FIndex one statement at a time through statementStep, which dispatches on
 * the shape of the current token. FLevel grows by 2 per open brace, and FStructures stacks the
 * open structures with their level, which gives each recorded statement its parent, scope and
 * access. Callers repeat step until it returns false.
 */
#include "editors/CppFileScan.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {

bool IsOneOf(QChar c, const char* set)
{
    // Only non-NUL ASCII characters are looked up, since strchr would also find NUL as the set's
    // terminator.
    return c.unicode() > 0 && c.unicode() < 128 && std::strchr(set, char(c.unicode()));
}
bool BeginsWithOneOf(const QString& t, const char* set)
{
    return !t.isEmpty() && IsOneOf(t.front(), set);
}
bool EndsWithOneOf(const QString& t, const char* set)
{
    return !t.isEmpty() && IsOneOf(t.back(), set);
}
bool EndsWithMember(const QString& t)
{
    return t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1String("->"));
}
bool IsStop(const QString& t)
{
    // Only one-character tokens count, so a longer token that begins with ";" is no stop.
    return t.size() == 1 && BeginsWithOneOf(t, ",;{}");
}

bool IsSkipWord(const QString& t)
{
    static const char* const words[] = {"static2", "STATIC", "const", "CONST", "extern", "virtual", "if", "else",
                                        "return", "case", "switch", "default", "break", "new", "delete", "while",
                                        "for", "do", "throw", "try", "catch", "using", "friend"};
    // Every listed word has 2 to 7 characters, so other lengths are rejected before the
    // comparisons.
    if (t.size() < 2 || t.size() > 7)
        return false;
    return std::any_of(std::begin(words), std::end(words), [&t](const char* w) { return t == QLatin1String(w); });
}

// The access section an access word opens; false for other words.
bool AccessWord(const QString& t, TStatementClassScope* scope = nullptr)
{
    // A leading "__" is dropped, so "__published" counts as "published".
    const QStringView word = QStringView(t).mid(t.startsWith(QLatin1String("__")) ? 2 : 0);
    static const std::pair<const char*, TStatementClassScope> words[] = {
        {"public", scsPublic}, {"published", scsPublished}, {"protected", scsProtected}, {"private", scsPrivate}};
    for (const auto& [name, value] : words)
        if (word == QLatin1String(name)) {
            if (scope)
                *scope = value;
            return true;
        }
    return false;
}

// A name as written: letters, digits and underscores only.
bool IsPlainName(const QString& t)
{
    // A leading digit rejects the name: "2a" is no name, "_a2" is.
    if (t.isEmpty() || t.front().isDigit())
        return false;
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); });
}

QString StripArraySuffix(const QString& declarator, QString* suffix)
{
    const qsizetype bracket = declarator.indexOf(QLatin1Char('['));
    *suffix = bracket < 0 ? QString() : declarator.mid(bracket);
    return bracket < 0 ? declarator : declarator.left(bracket);
}

QString LogText(const QString& prefix, int line, int level, const QString& text)
{
    // The line number is right-aligned in four columns, then one space per level of indent; a
    // negative level gives none.
    return QStringLiteral("[parser   ]: ") + prefix + QString::asprintf("%4d ", line) + QString(std::max(level, 0), QLatin1Char(' ')) + text;
}

// A qualifier that headers write after an argument list: a name that begins
// with "_" or is written in capitals ("__attribute__", "_NOTHROW", "PURE").
bool IsQualifier(const QString& t)
{
    if (!IsPlainName(t) || AccessWord(t))
        return false;
    // Access words never count. Besides a leading "_", any name with no lower-case letter
    // qualifies, such as "PURE" or "X1".
    return t.startsWith(QLatin1Char('_')) || std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLower(); });
}

// For every token index, the index past the run of qualifiers starting
// there, each of which may take arguments ("__alloc_size(1) _NOTHROW");
// preprocessor lines inside the run are passed too.
std::vector<int> QualifierRuns(const std::vector<TToken>& tokens)
{
    // Walks backwards so each entry can reuse the one after it. The two extra slots let i + 2 be
    // read at the last token. Tokens "__alloc_size", "(1)", "_NOTHROW", "f" give 3 at index 0,
    // because the qualifier taking "(1)" jumps to index 2, which runs on to "f".
    const int n = int(tokens.size());
    std::vector<int> end(size_t(n) + 2);
    end[size_t(n)] = end[size_t(n) + 1] = n;
    for (int i = n - 1; i >= 0; --i) {
        // A directive takes the value of the next token, so it never ends a run by itself.
        if (tokens[size_t(i)].Text.startsWith(QLatin1Char('#'))) {
            end[size_t(i)] = end[size_t(i) + 1];
            continue;
        }
        if (!IsQualifier(tokens[size_t(i)].Text)) {
            end[size_t(i)] = i;
            continue;
        }
        const bool takesArguments = i + 1 < n && tokens[size_t(i) + 1].Text.startsWith(QLatin1Char('('));
        end[size_t(i)] = end[size_t(i + (takesArguments ? 2 : 1))];
    }
    return end;
}

} // namespace

// For every token index, the index of the first token from there on that
// satisfies a condition (the token count when none does).
class TCppFileScan::TNextTable {
public:
    TNextTable(const std::vector<TToken>& tokens, const std::function<bool(const QString&)>& condition)
        : FNext(tokens.size() + 1)
    {
        const int n = int(tokens.size());
        // The sentinel at n lets a search that finds nothing answer the token count.
        FNext[n] = n;
        for (int i = n - 1; i >= 0; --i)
            FNext[i] = condition(tokens[i].Text) ? i : FNext[i + 1];
    }
    // A negative start is read as 0 and a start past the end reads the sentinel, so any index is
    // accepted.
    int from(int i) const { return FNext[std::clamp<size_t>(size_t(std::max(i, 0)), 0, FNext.size() - 1)]; }

private:
    std::vector<int> FNext;
};

TCppFileScan::TCppFileScan(const std::vector<TToken>& tokens, const QString& fileName, bool isHeader, TFileScanSink sink)
    : FTokens(tokens), FCount(int(tokens.size())), FFileName(fileName), FIsHeader(isHeader), FSink(std::move(sink)),
      FSkipList(tokens.size(), false), FLinkageClose(tokens.size(), false), FMatchingBrace(tokens.size(), -1)
{
    // Each table is owned by FTables; the raw pointers kept in the members stay valid as long as
    // the scanner.
    const auto table = [this](const std::function<bool(const QString&)>& condition) {
        FTables.push_back(std::make_unique<TNextTable>(FTokens, condition));
        return FTables.back().get();
    };
    FStops = table(IsStop);
    FParenOrStops = table([](const QString& t) { return t.startsWith(QLatin1Char('(')) || IsStop(t); });
    FDotOrArrow = table(EndsWithMember);
    FEnders = table([](const QString& t) { return EndsWithOneOf(t, "),:;]{}"); });
    FSemicolon = table([](const QString& t) { return t.startsWith(QLatin1Char(';')); });
    FSemicolonOrClose = table([](const QString& t) { return BeginsWithOneOf(t, ";}"); });
    FListEnd = table([](const QString& t) { return t.endsWith(QLatin1Char(')')); });
    FLabelEnd = table([](const QString& t) { return EndsWithOneOf(t, ":}"); });
    FBraces = table([](const QString& t) { return BeginsWithOneOf(t, "{}"); });
    FDeclEnd = table([](const QString& t) { return BeginsWithOneOf(t, ",;({}"); });
    FTemplateEnd = table([](const QString& t) { return EndsWithOneOf(t, ";>{"); });
    FUnionEnd = table([](const QString& t) { return EndsWithOneOf(t, ";{}"); });
    FFunctionEnd = table([](const QString& t) { return BeginsWithOneOf(t, ":;{}"); });
    FBlockStart = table([](const QString& t) { return t == QLatin1String("{") || t == QLatin1String(";") || t == QLatin1String("}"); });
    FQualifiersEnd = QualifierRuns(FTokens);
    // Braces are matched with a stack. An unmatched "}" is ignored, and an unmatched "{" keeps -1,
    // which callers take as running to the end of the file.
    std::vector<int> open;
    for (int i = 0; i < FCount; ++i) {
        if (tok(i) == QLatin1String("{"))
            open.push_back(i);
        else if (tok(i) == QLatin1String("}") && !open.empty()) {
            FMatchingBrace[size_t(open.back())] = i;
            open.pop_back();
        }
    }
}

TCppFileScan::~TCppFileScan() = default;

const QString& TCppFileScan::tok(int i) const
{
    // Any index outside the tokens reads an empty string, so lookahead past either end needs no
    // bounds check.
    static const QString none;
    return i >= 0 && i < FCount ? FTokens[size_t(i)].Text : none;
}

int TCppFileScan::line(int i) const
{
    if (FTokens.empty())
        return 0;
    // Clamped, so an index past the end reports the last token's line.
    return FTokens[size_t(std::clamp(i, 0, FCount - 1))].Line;
}

int TCppFileScan::next(const TNextTable& table, int from) const
{
    return table.from(from);
}

bool TCppFileScan::step()
{
    if (FIndex >= FCount)
        return false;
    statementStep();
    // A flagged index is the token right after a structure body whose trailing names were already
    // recorded. The walk jumps past the next ";", and the flag is cleared so a later visit is not
    // skipped. The check runs only where statementStep stops.
    if (FIndex < FCount && FSkipList[size_t(FIndex)]) {
        FSkipList[size_t(FIndex)] = false;
        FIndex = next(*FSemicolon, FIndex) + 1;
    }
    return FIndex < FCount;
}

void TCppFileScan::statementStep()
{
    const QString& t = tok(FIndex);
    if (t == QLatin1String("{")) {
        // Every brace adds 2 to the level; closeBrace takes it off again.
        FLevel += 2;
        ++FIndex;
    } else if (t == QLatin1String("}")) {
        closeBrace();
    } else if (t.startsWith(QLatin1Char('#'))) {
        directive();
    } else if (t.endsWith(QLatin1Char('.'))) {
        // Through the next ";"; a "}" still closes its block.
        FIndex = next(*FSemicolonOrClose, FIndex + 1);
        if (tok(FIndex) == QLatin1String(";"))
            ++FIndex;
    } else if (IsSkipWord(t)) {
        skipWord();
    } else if (accessSection() || enumeration()) {
    } else if (t == QLatin1String("typedef")) {
        skipTypedef();
    } else if (t == QLatin1String("template") || t.startsWith(QLatin1String("template<"))) {
        skipTemplate();
    } else if (t == QLatin1String("union")) {
        FIndex = next(*FUnionEnd, FIndex + 1);
    } else if (isStructure(FIndex)) {
        structure(FIndex, false);
    } else if (functionStep()) {
    } else if (isVariable()) {
        variables();
    } else {
        ++FIndex;
    }
}

void TCppFileScan::closeBrace()
{
    // The close of an extern linkage block changes no level, matching its open, which skipWord
    // passes without adding any.
    if (FLinkageClose[size_t(FIndex)]) {
        ++FIndex;
        return;
    }
    FLevel -= 2;
    // A structure ends when the level falls back to the one it was opened at. Access then returns
    // to public for an enclosing structure, or to none outside all structures.
    if (!FStructures.empty() && FStructures.back().level == FLevel) {
        FStructures.pop_back();
        FAccess = FStructures.empty() ? scsNone : scsPublic;
    }
    ++FIndex;
}

void TCppFileScan::directive()
{
    const QString& t = tok(FIndex);
    // Three spellings are read: "#include f", "# include f" and "#include<f>" with no space.
    const QStringList words = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString file;
    if (words.size() >= 2 && words[0] == QLatin1String("#include"))
        file = words[1];
    else if (words.size() >= 3 && words[0] == QLatin1String("#") && words[1] == QLatin1String("include"))
        file = words[2];
    else if (!words.isEmpty() && words[0].startsWith(QLatin1String("#include")) && words[0].size() > 8)
        file = words[0].mid(8);  // "#include<stdio.h>"
    // Angle brackets and quotes are removed wherever they stand in the name.
    file.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char('"'));
    if (!file.isEmpty()) {
        FSink.include(file);
        if (FSink.log)
            FSink.log(LogText(QStringLiteral("-P- "), line(FIndex), FLevel, t));
    } else if (FSink.log) {
        FSink.log(QStringLiteral("[parser   ]: Unknown definition: ") + t);
    }
    ++FIndex;
}

void TCppFileScan::skipWord()
{
    const QString& t = tok(FIndex);
    const auto is = [&t](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&t](const char* w) { return t == QLatin1String(w); });
    };
    if (is({"if", "switch", "while", "for"})) {
        // Jumps past the token that ends in ")", the condition; the controlled statement or block
        // is then walked like any other.
        FIndex = next(*FListEnd, FIndex + 1) + 1;
    } else if (is({"case", "default"})) {
        // A label ends at the token ending in ":". A "}" reached first is left for closeBrace.
        FIndex = next(*FLabelEnd, FIndex + 1);
        if (tok(FIndex).endsWith(QLatin1Char(':')))
            ++FIndex;
    } else if (is({"return", "delete", "throw", "using", "friend"})) {
        FIndex = next(*FSemicolonOrClose, FIndex + 1);
        if (tok(FIndex).startsWith(QLatin1Char(';')))
            ++FIndex;
    } else if (t == QLatin1String("catch")) {
        // Stops at the handler's brace, so its body is walked like any block.
        FIndex = next(*FBraces, FIndex + 1);
    } else if (t == QLatin1String("extern") && tok(FIndex + 1) == QLatin1String("{")) {
        // A linkage block (extern "C" { ... }, its string dropped): what it
        // holds stays at the level of the block itself.
        if (const int close = FMatchingBrace[size_t(FIndex + 1)]; close >= 0)
            FLinkageClose[size_t(close)] = true;
        FIndex += 2;
    } else {
        ++FIndex;
    }
}

bool TCppFileScan::accessSection()
{
    TStatementClassScope scope = scsNone;
    // The word must be followed by a ":" token, so "public" in "class A : public B", followed by a
    // name, is no section.
    if (!AccessWord(tok(FIndex), &scope) || tok(FIndex + 1) != QLatin1String(":"))
        return false;
    FAccess = scope;
    if (FSink.log)
        FSink.log(LogText(QStringLiteral("-S- "), line(FIndex), FLevel, tok(FIndex) + QLatin1Char(':')));
    FIndex += 2;
    return true;
}

// "enum" with a body: every enumerator becomes a statement. Without a body
// ("enum E e;") the words are left to the function and variable shapes.
bool TCppFileScan::enumeration()
{
    if (tok(FIndex) != QLatin1String("enum"))
        return false;
    const int brace = next(*FBlockStart, FIndex + 1);
    // The body must open right after "enum" or after one name ("enum {" or "enum E {"). "enum
    // class E {" is left to the other shapes.
    if (tok(brace) != QLatin1String("{") || brace > FIndex + 2)
        return false;
    const QString type = QStringLiteral("enum ") + (brace == FIndex + 2 ? tok(FIndex + 1) : QString());
    // An unmatched brace runs the enumerators to the end of the file.
    const int close = FMatchingBrace[size_t(brace)] < 0 ? FCount : FMatchingBrace[size_t(brace)];
    for (int i = brace + 1; i < close; ++i) {
        const QString& t = tok(i);
        // Every other token of the body is recorded as one enumerator.
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')) || t == QLatin1String(",") || t == QLatin1String(";"))
            continue;
        QString suffix;
        const QString name = StripArraySuffix(t, &suffix);
        TStatement st = statement(skEnum, type.trimmed(), name, line(i));
        st._Args = st._MethodArgs = suffix;
        st._FullText = type.trimmed() + QLatin1Char(' ') + t;
        record(std::move(st), QStringLiteral("-E- "));
    }
    FIndex = close + 1;
    return true;
}

void TCppFileScan::skipTypedef()
{
    const QString& what = tok(FIndex + 1);
    // A typedef of a struct or class is recorded as a structure whose type starts with "typedef ";
    // any other typedef is passed through its ";".
    if ((what == QLatin1String("struct") || what == QLatin1String("class")) && isStructure(FIndex + 1))
        structure(FIndex + 1, true);
    else
        FIndex = next(*FSemicolon, FIndex + 1) + 1;
}

void TCppFileScan::skipTemplate()
{
    // A token such as "template<class T>" closes the header by itself. Otherwise the header runs
    // to the first token ending in ";", ">" or "{". Only when a "{" comes first is the block
    // skipped to its matching brace; after a ">" the templated declaration is walked normally.
    const int end = tok(FIndex).endsWith(QLatin1Char('>')) ? FIndex : next(*FTemplateEnd, FIndex + 1);
    if (tok(end) == QLatin1String("{")) {
        const int close = end < FCount ? FMatchingBrace[size_t(end)] : -1;
        FIndex = close < 0 ? FCount : close + 1;
    } else {
        FIndex = end + 1;
    }
}

bool TCppFileScan::isStructure(int at) const
{
    const QString& t = tok(at);
    if (t != QLatin1String("struct") && t != QLatin1String("class"))
        return false;
    // "struct X ;" is a forward declaration.
    if (tok(at + 2) == QLatin1String(";"))
        return true;
    // Otherwise a ":" or "{" must come before any ")", ",", ";", "]" or "}", so "struct S *p;" is
    // a variable and not a structure.
    return BeginsWithOneOf(tok(next(*FEnders, at + 1)), ":{");
}

void TCppFileScan::structure(int keyword, bool isTypedef)
{
    const QString type = (isTypedef ? QStringLiteral("typedef ") : QString()) + tok(keyword);
    if (tok(keyword + 2) == QLatin1String(";")) {
        TStatement st = statement(skClass, type, tok(keyword + 1), line(keyword + 1));
        st._IsDeclaration = true;
        st._FullText = joined(keyword, keyword + 2);
        record(std::move(st), QStringLiteral("-C- "));
        FIndex = keyword + 3;
        return;
    }
    const int ender = next(*FEnders, keyword + 1);
    // After a base list introduced by ":", the body's brace is searched further on.
    const int brace = tok(ender) == QLatin1String("{") ? ender : next(*FBlockStart, ender);
    if (tok(brace) != QLatin1String("{")) {
        // With no body, the walk resumes at the ";" or "}" found.
        FIndex = brace;
        return;
    }
    // ender - 1 is the token before the ":" or "{", taken as the name; for "struct {" it is the
    // keyword itself and no name is recorded.
    int id = structureName(keyword, ender - 1, brace, isTypedef);
    const int close = FMatchingBrace[size_t(brace)];
    // A ";" after the body means names follow it, and they are recorded here; an anonymous
    // structure takes the first of them as its parent.
    if (close >= 0 && tok(next(*FBlockStart, close + 1)) == QLatin1String(";")) {
        // An anonymous structure's members belong to its first name after the body.
        const int firstName = namesAfterBody(close, type);
        id = id < 0 ? firstName : id;
    }
    // With no name at all, members are attached to the enclosing structure.
    if (id < 0)
        id = parentId();
    FStructures.push_back({id, FLevel});
    FAccess = scsPublic;
    // The walk resumes at the "{", so the structure is pushed at the outer level and closeBrace
    // pops it when the level falls back to that.
    FIndex = brace;
}

// The structure's own name (none for an anonymous one) with its base types;
// its identifier, -1 when there is no name.
int TCppFileScan::structureName(int keyword, int nameAt, int brace, bool isTypedef)
{
    if (nameAt <= keyword)
        return -1;
    TStatement st = statement(skClass, (isTypedef ? QStringLiteral("typedef ") : QString()) + tok(keyword), tok(nameAt),
                              line(brace - 1));
    QStringList bases;
    // Bases are read only when a ":" follows the name; commas, access words and "virtual" are
    // dropped, so "class A : public B, virtual C" gives "B,C".
    for (int i = nameAt + 2; tok(nameAt + 1) == QLatin1String(":") && i < brace; ++i)
        if (tok(i) != QLatin1String(",") && !AccessWord(tok(i)) && tok(i) != QLatin1String("virtual"))
            bases << tok(i);
    st._InheritsFromClasses = bases.join(QLatin1Char(','));
    st._FullText = joined(keyword, brace);
    return record(std::move(st), QStringLiteral("-C- "));
}

// The names after a structure's body ("} a, *b;"): each a structure
// statement; the walk skips them when it gets there. Answers the first one's
// identifier (-1 when there is none).
int TCppFileScan::namesAfterBody(int close, const QString& type)
{
    int firstId = -1;
    const int end = next(*FBlockStart, close + 1);
    // Every token up to the next "{", ";" or "}", except commas and directives, is a name with its
    // array suffix split off: "} a, *b[2];" gives "a", and "*b" with "[2]".
    for (int i = close + 1; i < end; ++i) {
        if (tok(i) == QLatin1String(",") || tok(i).startsWith(QLatin1Char('#')))
            continue;
        QString suffix;
        TStatement st = statement(skClass, type, StripArraySuffix(tok(i), &suffix), line(i));
        st._Args = st._MethodArgs = suffix;
        st._FullText = type + QLatin1Char(' ') + tok(i);
        const int id = record(std::move(st), QStringLiteral("-C- "));
        firstId = firstId < 0 ? id : firstId;
    }
    // Flags the token after the body, so step passes these names once the walk gets there.
    if (close + 1 < FCount)
        FSkipList[size_t(close + 1)] = true;
    return firstId;
}

// A function shape from the cursor, recorded; false when there is none (a
// member access on the way is passed as one).
bool TCppFileScan::functionStep()
{
    if (tok(FIndex).startsWith(QLatin1Char('(')))
        return false;
    // The first token starting with "(" before any stop is taken as the argument list.
    const int argList = next(*FParenOrStops, FIndex);
    if (!tok(argList).startsWith(QLatin1Char('(')))
        return false;
    // A "." or "->" before the list marks an expression such as a call, and the walk passes on to
    // the next stop.
    if (next(*FDotOrArrow, FIndex) < argList) {
        FIndex = next(*FStops, FIndex);
        return true;
    }
    const int closing = functionEnd(argList);
    if (closing < 0)
        return false;
    function(argList, closing);
    return true;
}

// The token that ends a function's declaration after its argument list;
// -1 when the list is no function's.
int TCppFileScan::functionEnd(int argList) const
{
    const QString& after = tok(argList + 1);
    // Two lists in a row, as in "f(a)(b)", are no declaration.
    if (after.startsWith(QLatin1Char('(')))
        return -1;
    // The list is followed directly by the end, as in "f(int);" or "f() {".
    if (BeginsWithOneOf(after, ":;{}"))
        return argList + 1;
    // One trailing word that is not an access word may stand between the list and the end.
    if (!AccessWord(after) && BeginsWithOneOf(tok(argList + 2), ":;{}"))
        return argList + 2;
    if (const int body = knrBodyAt(argList); body >= 0)
        return body;
    // Otherwise a run of qualifiers must lead to a ";" or "{".
    const int end = FQualifiersEnd[size_t(argList + 1)];
    return BeginsWithOneOf(tok(end), ";{") ? end : -1;
}

// An old-style definition: a list of parameter names, their declarations
// ("int a; char *b;"), then the body. The index of the body's "{", or -1.
int TCppFileScan::knrBodyAt(int argList) const
{
    // A declaration of two tokens or more must follow the list.
    const int firstEnd = next(*FDeclEnd, argList + 1);
    // The first declaration needs at least a type and a name, and must end in ";".
    if (firstEnd - argList < 3 || !tok(firstEnd).startsWith(QLatin1Char(';')))
        return -1;
    // The list token holds its parentheses, and its inner text is split at commas. Each item must
    // be a plain name, so "(a, b)" passes and "(int a)" does not.
    const QString list = tok(argList).mid(1, tok(argList).size() - 2);
    QSet<QString> names;
    for (const QString& name : list.split(QLatin1Char(','))) {
        if (!IsPlainName(name.trimmed()))
            return -1;
        names.insert(name.trimmed());
    }
    int i = argList + 1;
    do {
        const int end = next(*FDeclEnd, i);
        if (end - i < 2 || !tok(end).startsWith(QLatin1Char(';')))
            return -1;
        for (int k = i + 1; k < end; ++k) {
            QString suffix;
            QString name = StripArraySuffix(tok(k), &suffix);
            // Pointer stars are stripped: "*b" is checked as "b".
            while (name.startsWith(QLatin1Char('*')))
                name.remove(0, 1);
            // Only tokens followed by "," or ";" are names; the other words of the type are
            // passed.
            if (tok(k + 1) != QLatin1String(",") && tok(k + 1) != QLatin1String(";"))
                continue;
            if (!names.contains(name))
                return -1;
        }
        i = end + 1;
    } while (tok(i) != QLatin1String("{") && i < FCount);
    return tok(i) == QLatin1String("{") ? i : -1;
}

void TCppFileScan::function(int argList, int closing)
{
    // A ":" after the list opens a constructor's initializers; the end moves on to the next "{",
    // ";" or "}".
    if (tok(closing) == QLatin1String(":"))  // constructor initializers
        closing = next(*FBlockStart, closing);
    const bool isDeclaration = tok(closing) != QLatin1String("{");
    QStringList type;
    // The type is every token from the cursor up to the name, which stands just before the list;
    // directives are left out.
    for (int i = FIndex; i < argList - 1; ++i)
        if (!tok(i).startsWith(QLatin1Char('#')))
            type << tok(i);
    // The line of the token before the end; of an old-style definition, the argument list's.
    const bool knr = !isDeclaration && closing > argList + 1 && tok(closing - 1) == QLatin1String(";");
    // Headers record every function and source files every definition; a bodiless declaration in a
    // source file is recorded only inside a structure.
    if (FIsHeader || !isDeclaration || !FStructures.empty()) {
        TStatement st = statement(skFunction, type.join(QLatin1Char(' ')), tok(argList - 1), line(knr ? argList : closing - 1));
        st._Args = st._MethodArgs = tok(argList);
        st._IsDeclaration = isDeclaration;
        st._FullText = joined(FIndex, closing);
        // Operators are recorded but marked to stay out of completion.
        st._NoCompletion = st._Command.startsWith(QLatin1String("operator"));
        record(std::move(st), QStringLiteral("-M- "));
    }
    if (tok(closing) == QLatin1String("{")) {
        const int close = FMatchingBrace[size_t(closing)];
        // A definition's body is skipped whole; an unmatched "{" ends the scan.
        FIndex = close < 0 ? FCount : close + 1;
    } else {
        // A "}" or other end is left for the walk to handle.
        FIndex = tok(closing) == QLatin1String(";") ? closing + 1 : closing;
    }
}

bool TCppFileScan::isVariable() const
{
    const QString& first = tok(FIndex);
    // The first two tokens must not start with an operator or stop, or end in member access. The
    // declaration must then reach "," or ";" (or the end of the text) before any "(" or brace.
    if (IsSkipWord(first) || first.isEmpty() || first.front().isDigit())
        return false;
    for (const QString& t : {first, tok(FIndex + 1)})
        if (BeginsWithOneOf(t, "!+,-/:;{}") || EndsWithMember(t))
            return false;
    const int end = next(*FDeclEnd, FIndex);
    return end >= FCount - 1 || BeginsWithOneOf(tok(end), ",;");
}

void TCppFileScan::variables()
{
    // The first name: followed by , : ; } or by the end of the text.
    const auto endsName = [this](int i) {
        // The last two tokens also end a name, so a declaration cut off by the end of the text is
        // still recorded.
        const QString& after = tok(i + 1);
        return i + 1 >= FCount - 1 || after == QLatin1String(",") || after == QLatin1String(":") ||
               after == QLatin1String(";") || after == QLatin1String("}");
    };
    int first = FIndex;
    // The first name is the first token followed by ",", ":", ";" or "}": in "unsigned long x, y;"
    // it is "x", with the type "unsigned long".
    while (first < FCount && !endsName(first))
        ++first;
    QStringList type;
    for (int i = FIndex; i < first; ++i)
        if (tok(i) != QLatin1String("struct") && tok(i) != QLatin1String("class") && !tok(i).startsWith(QLatin1Char('#')))
            type << tok(i);
    int i = first;
    for (; i < FCount && !BeginsWithOneOf(tok(i), ";{}"); ++i) {
        const QString& t = tok(i);
        // The ":" and its width token are both passed, so "int a : 3, b;" records "a" and "b".
        if (t == QLatin1String(":")) {  // bit-field width
            ++i;
            continue;
        }
        if (t == QLatin1String(",") || t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        QString suffix;
        TStatement st = statement(skVariable, type.join(QLatin1Char(' ')), StripArraySuffix(t, &suffix), line(i));
        st._Args = st._MethodArgs = suffix;
        st._IsDeclaration = true;
        st._FullText = (type + QStringList{t}).join(QLatin1Char(' '));
        record(std::move(st), QStringLiteral("-V- "));
    }
    // The walk always advances at least one token, so it cannot stall.
    FIndex = tok(i) == QLatin1String(";") ? i + 1 : std::max(i, FIndex + 1);
}

TStatement TCppFileScan::statement(TStatementKind kind, const QString& type, const QString& name, int line) const
{
    TStatement st;
    st._Kind = kind;
    st._Type = type;
    st._Command = name;
    st._Line = line;
    st._FileName = FFileName;
    // Parent, scope and access are taken when the statement is built, so they describe the
    // innermost open structure at that point.
    st._ParentID = parentId();
    st._Scope = scope();
    st._ClassScope = FAccess;
    return st;
}

int TCppFileScan::record(TStatement st, const QString& prefix)
{
    const QString text = st._FullText;
    const int line = st._Line;
    // The sink answers the identifier it gave; structure keeps it as the parent of the members
    // that follow.
    const int id = FSink.add(std::move(st));
    if (FSink.log)
        FSink.log(LogText(prefix, line, FLevel, text));
    return id;
}

QString TCppFileScan::joined(int from, int to) const
{
    QStringList parts;
    // Joins the tokens from "from" up to but not including "to", leaving directives out.
    for (int i = from; i < to && i < FCount; ++i)
        if (!tok(i).startsWith(QLatin1Char('#')))
            parts << tok(i);
    return parts.join(QLatin1Char(' '));
}

TStatementScope TCppFileScan::scope() const
{
    // Level 0 is global. Inside braces a statement is class-local while a structure is open, and
    // local otherwise.
    if (FLevel == 0)
        return ssGlobal;
    return FStructures.empty() ? ssLocal : ssClassLocal;
}

int TCppFileScan::parentId() const
{
    // -1 outside any structure.
    return FStructures.empty() ? -1 : FStructures.back().id;
}
