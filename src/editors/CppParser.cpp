/*
 * Drives the declaration parser. Parse queues a file, with its header first when a C file has one,
 * then tokenizes each queued file and walks it with a TCppFileScan one step at a time. Each
 * recognised statement comes back through the sink to addStatement, which normalises the name. For
 * functions and structures it then pairs a declaration with its implementation in the same file or
 * its header/C partner, instead of adding a second record. Includes are only recorded per scanned
 * file, and FNewest must be rebuilt whenever FStatements loses records.
 */
#include "editors/CppParser.h"

#include "editors/CppFileScan.h"
#include "editors/CppTokenizer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>
#include <exception>

namespace {

QString Seconds(const char* format, const QElapsedTimer& timer)
{
    // Nanoseconds over 1e9 give seconds for the one floating-point conversion in format;
    // 1500000000 ns prints as "1.500".
    return QString::asprintf(format, double(timer.nsecsElapsed()) / 1e9);
}

// A file name without its extension: what a C file and its header share.
QString WithoutExtension(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // The suffix is the text after the last dot, so "a/b.cpp" (7 characters) minus "cpp" and the
    // dot leaves "a/b"; a name with no suffix comes back whole.
    return suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
}

bool ArePartners(const QString& a, const QString& b)
{
    // "x.c" and "x.h" are partners; "x.h" and "x.hpp" are not, since both are headers.
    return WithoutExtension(a) == WithoutExtension(b) && ((IsCfile(a) && IsHfile(b)) || (IsHfile(a) && IsCfile(b)));
}

bool IsFunctionKind(TStatementKind kind)
{
    return kind == skFunction || kind == skConstructor || kind == skDestructor;
}

// The key under which the add rule finds the other half of a function or a
// structure: the kind group, the name and the file without its extension.
QString HalfKey(const TStatement& st)
{
    // Constructors and destructors share the function group, so a class's skFunction declaration
    // "A" meets the skConstructor made from "A::A"; function f in "src/a.c" keys as "1\nf\nsrc/a".
    return QString::number(IsFunctionKind(st._Kind) ? skFunction : st._Kind) + QLatin1Char('\n') + st._Command +
           QLatin1Char('\n') + WithoutExtension(st._FileName);
}

bool HasHalves(TStatementKind kind)
{
    return IsFunctionKind(kind) || kind == skClass;
}

// "&" and "*" in front of a name belong to the type.
void MoveMarksToType(TStatement& st)
{
    qsizetype marks = 0;
    // Counts the leading marks: "*p" with type "int" becomes type "int *" and name "p"; "&&x" with
    // an empty type gives type "&&".
    while (marks < st._Command.size() && (st._Command[marks] == QLatin1Char('&') || st._Command[marks] == QLatin1Char('*')))
        ++marks;
    if (marks == 0)
        return;
    const QString moved = st._Command.left(marks);
    st._Type = st._Type.isEmpty() ? moved : st._Type + QLatin1Char(' ') + moved;
    st._Command.remove(0, marks);
}

// "A::f": the scopeless name; "A::A" and "A::~A" make constructors and destructors.
void SplitScope(TStatement& st)
{
    st._ScopeCmd = st._Command;
    // The last "::" splits the name; for "N::A::~A" the owner is "A" and the scopeless name "~A",
    // so a function becomes a destructor while _ScopeCmd keeps the full name.
    const qsizetype scope = st._Command.lastIndexOf(QLatin1String("::"));
    if (scope < 0) {
        st._ScopelessCmd = st._Command;
        return;
    }
    const QString owner = st._Command.left(scope).section(QLatin1String("::"), -1);
    st._ScopelessCmd = st._Command.mid(scope + 2);
    st._Command = st._ScopelessCmd;
    if (st._Kind == skFunction && owner == st._ScopelessCmd)
        st._Kind = skConstructor;
    else if (st._Kind == skFunction && QLatin1Char('~') + owner == st._ScopelessCmd)
        st._Kind = skDestructor;
}

} // namespace

TCppParser::TCppParser() = default;
TCppParser::~TCppParser() = default;

TCppTokenizer& TCppParser::tokenizer()
{
    // The owner's tokenizer wins; otherwise one owned tokenizer is made on first use and reused.
    if (FTokenizer)
        return *FTokenizer;
    if (!FOwnTokenizer)
        FOwnTokenizer = std::make_unique<TCppTokenizer>();
    return *FOwnTokenizer;
}

void TCppParser::log(const QString& msg) const
{
    if (LogStatements && OnLogStatement)
        OnLogStatement(msg);
}

void TCppParser::notify(const TNotifyEvent& event) const
{
    if (event)
        event();
}

void TCppParser::Reset(bool keepLoaded)
{
    notify(OnBusy);
    FFilesToScan.clear();
    tokenizer().Reset();
    notify(OnStartParsing);
    std::vector<std::unique_ptr<TStatement>> kept;
    // With keepLoaded, loaded records move to kept; every other record is disposed and its file
    // leaves FScannedFiles so it can be scanned again.
    for (auto& st : FStatements) {
        if (keepLoaded && st->_Loaded)
            kept.push_back(std::move(st));
        else
            FScannedFiles.removeAll(st->_FileName);
    }
    FStatements = std::move(kept);
    if (!keepLoaded) {
        FIncludes.clear();
        FScannedFiles.clear();
        FNextId = 0;
    }
    // FNewest holds raw pointers into FStatements, so it must be rebuilt now or it would point at
    // disposed records.
    indexStatements();
    notify(OnEndParsing);
    notify(OnUpdate);
}

void TCppParser::indexStatements()
{
    FNewest.clear();
    for (const auto& st : FStatements)
        if (HasHalves(st->_Kind))
            FNewest.insert(HalfKey(*st), st.get());
}

void TCppParser::Parse(const QString& fileName)
{
    if (!Enabled || fileName.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    log(QStringLiteral("[parser   ]: Starting."));
    queueFile(fileName);
    notify(OnStartParsing);
    // The first entry stays queued while it is scanned and is removed only afterwards, so the
    // progress callback sees the current file and the queue's size.
    while (!FFilesToScan.isEmpty()) {
        if (OnTotalProgress)
            OnTotalProgress(FFilesToScan.first(), 1, int(FFilesToScan.size()));
        scanFile(FFilesToScan.first());
        if (!FFilesToScan.isEmpty())
            FFilesToScan.removeFirst();
    }
    notify(OnEndParsing);
    if (OnTotalProgress)
        OnTotalProgress(QString(), 0, 0);
    log(Seconds("[parser   ]: Total parsing done in %2.3f seconds.", timer));
    notify(OnUpdate);
}

void TCppParser::Parse(const QStringList& lines)
{
    // The ".c" suffix makes IsCfile accept the file; it is deleted when file leaves scope, so
    // Parse must read it first.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/hmiXXXXXX.c"));
    if (!file.open())
        return;
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    file.close();
    Parse(file.fileName());
}

void TCppParser::ParseText(const QString& text, const QString& fileName)
{
    if (!Enabled)
        return;
    notify(OnStartParsing);
    tokenizer().TokenizeText(text);
    scanTokens(fileName);
    notify(OnEndParsing);
    notify(OnUpdate);
}

// A name (either separator) completed with the first folder in which it
// exists: the current file's, then the project's; the name itself when it
// exists in none.
QString TCppParser::completeName(const QString& written) const
{
    // Backslashes become slashes; an absolute name is returned without checking that it exists.
    const QString name = QString(written).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(name).isAbsolute())
        return name;
    QStringList folders;
    if (!FCurrentFile.isEmpty())
        folders << QFileInfo(FCurrentFile).absolutePath();
    if (!ProjectDir.isEmpty())
        folders << ProjectDir;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return name;
}

// Queues a file (a C file after its header); names are compared in lower case.
void TCppParser::queueFile(const QString& fileName)
{
    const QString path = completeName(fileName);
    QStringList files;
    // The first existing header among ".h", ".hpp", ".hh" is queued before the C file, so its
    // declarations exist when the C file's implementations are paired with them.
    if (IsCfile(path)) {
        for (const char* extension : {".h", ".hpp", ".hh"}) {
            const QString header = WithoutExtension(path) + QLatin1String(extension);
            if (QFileInfo::exists(header)) {
                files << header;
                break;
            }
        }
        files << path;
    } else if (IsHfile(path)) {
        files << path;
    }
    for (const QString& file : files) {
        // Case-insensitive, so "A.h" is not queued again while "a.h" waits.
        const bool queued = std::any_of(FFilesToScan.begin(), FFilesToScan.end(),
                                        [&file](const QString& q) { return q.toLower() == file.toLower(); });
        if (!queued)
            FFilesToScan << file;
    }
}

void TCppParser::scanFile(const QString& fileName)
{
    if (!IsCfile(fileName) && !IsHfile(fileName))
        return;
    log(QStringLiteral("[parser   ]: Parsing ") + fileName);
    tokenizer().Tokenize(fileName);
    scanTokens(fileName);
}

void TCppParser::scanTokens(const QString& fileName)
{
    const std::vector<TToken>& tokens = tokenizer().Tokens();
    // With no tokens nothing is recorded, neither an include record nor the scanned name.
    if (tokens.empty())
        return;
    QElapsedTimer timer;
    timer.start();
    FCurrentFile = fileName;
    FCurrentIsHeader = IsHfile(fileName);
    const QString lowerName = fileName.toLower();
    // Pushed before the walk, because include appends to the last record.
    FIncludes.push_back(TIncludesRec{lowerName, QString()});
    TFileScanSink sink;
    sink.add = [this](TStatement&& st) { return addStatement(std::move(st)); };
    sink.include = [this](const QString& name) { include(name); };
    // sink.log stays empty unless statements are logged, as the sink's contract expects.
    if (LogStatements && OnLogStatement)
        sink.log = OnLogStatement;
    TCppFileScan scan(tokens, lowerName, FCurrentIsHeader, sink);
    // An std::exception ends only this file's walk; records already added remain and the file
    // still counts as scanned.
    try {
        while (scan.step())
            if (OnFileProgress)
                OnFileProgress(fileName, scan.index(), scan.count());
    } catch (const std::exception&) {
        log(QStringLiteral("[parser   ]: Error scanning file %1").arg(fileName));
    }
    if (!FScannedFiles.contains(lowerName))
        FScannedFiles << lowerName;
    log(Seconds("[parser   ]: Done in %2.3f seconds.", timer));
}

// Includes are recorded, never scanned.
void TCppParser::include(const QString& fileName)
{
    const QString path = completeName(fileName).toLower();
    // "x.h" resolved to "/p/x.h" appends "\"/p/x.h\","; with no existing file the lower-cased
    // written name is used.
    FIncludes.back().IncludeFiles += QLatin1Char('"') + path + QStringLiteral("\",");
}

int TCppParser::addStatement(TStatement&& st)
{
    MoveMarksToType(st);
    SplitScope(st);
    st._MethodArgs = st._Args;
    // A prototype of f in a.h followed by its body in a.c finds the header record; only when one
    // is a declaration and the other is not does it become a pair.
    if (HasHalves(st._Kind)) {
        TStatement* other = FNewest.value(HalfKey(st));
        const bool sameFiles = other && (other->_FileName == st._FileName || ArePartners(other->_FileName, st._FileName));
        // The earlier record keeps the pair: it takes this line and file as its other half and a
        // constructor or destructor kind. It takes a qualified scope name too. Its ID is returned,
        // so this statement is never stored.
        if (sameFiles && other->_IsDeclaration != st._IsDeclaration) {
            other->_DeclImplLine = st._Line;
            other->_DeclImplFileName = st._FileName;
            if (other->_Kind == skFunction && st._Kind != skFunction)
                other->_Kind = st._Kind;
            if (st._ScopeCmd.contains(QLatin1String("::")))
                other->_ScopeCmd = st._ScopeCmd;
            return other->_ID;
        }
    }
    // An unpaired record names itself as its other half; the insert replaces any older record
    // under the key, so the newest wins.
    st._ID = FNextId++;
    st._DeclImplLine = st._Line;
    st._DeclImplFileName = st._FileName;
    FStatements.push_back(std::make_unique<TStatement>(std::move(st)));
    if (HasHalves(FStatements.back()->_Kind))
        FNewest.insert(HalfKey(*FStatements.back()), FStatements.back().get());
    return FStatements.back()->_ID;
}

QString StatementKindStr(TStatementKind kind)
{
    static const char* const names[] = {"Class", "Function", "Constructor", "Destructor", "Variable",
                                        "Typedef", "Enum", "Preprocessor", "Unknown"};
    // Any kind outside the table maps to "Unknown"; the two functions below fall back to their
    // first or last name the same way.
    return QString::fromLatin1(names[kind >= skClass && kind <= skUnknown ? kind : skUnknown]);
}

QString StatementScopeStr(TStatementScope scope)
{
    static const char* const names[] = {"ssGlobal", "ssLocal", "ssClassLocal"};
    return QString::fromLatin1(names[scope >= ssGlobal && scope <= ssClassLocal ? scope : ssGlobal]);
}

QString StatementClassScopeStr(TStatementClassScope scope)
{
    static const char* const names[] = {"scsPublic", "scsPublished", "scsPrivate", "scsProtected", "scsNone"};
    return QString::fromLatin1(names[scope >= scsPublic && scope <= scsNone ? scope : scsNone]);
}

bool IsCfile(const QString& fileName)
{
    // The suffix is lower-cased first, so "A.CPP" counts while "x.cxx" does not.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("cpp") || suffix == QLatin1String("c") || suffix == QLatin1String("cc");
}

bool IsHfile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("h") || suffix == QLatin1String("hpp") || suffix == QLatin1String("hh");
}
