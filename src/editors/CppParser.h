#pragma once
// A C declaration parser over the tokenizer's tokens: records the functions,
// variables, structures and enumerators it recognises by their punctuation,
// skips bodies and expressions, and never fails on malformed input.
#include <QString>
#include <QStringList>
#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class TCppTokenizer;

enum TStatementKind {
    skClass,
    skFunction,
    skConstructor,
    skDestructor,
    skVariable,
    skTypedef,
    skEnum,
    skPreprocessor,
    skUnknown
};
enum TStatementScope { ssGlobal, ssLocal, ssClassLocal };
enum TStatementClassScope { scsPublic, scsPublished, scsPrivate, scsProtected, scsNone };

struct TStatement {
    int _ID = 0;
    int _ParentID = -1;
    QString _FullText;
    QString _Type;
    QString _Command;
    QString _Args;
    QString _MethodArgs;
    QString _ScopelessCmd;
    QString _ScopeCmd;
    TStatementKind _Kind = skUnknown;
    QString _InheritsFromIDs;
    QString _InheritsFromClasses;
    TStatementScope _Scope = ssGlobal;
    TStatementClassScope _ClassScope = scsNone;
    bool _IsDeclaration = false;
    int _DeclImplLine = 0;
    int _Line = 0;
    QString _DeclImplFileName;
    QString _FileName;
    bool _Visible = true;
    bool _NoCompletion = false;
    bool _Valid = true;
    bool _Temporary = false;
    bool _Loaded = false;
    bool _InProject = false;
};

// One scanned file and the files it includes (each a quoted lower-case
// path followed by ",").
struct TIncludesRec {
    QString BaseFile;
    QString IncludeFiles;
};

QString StatementKindStr(TStatementKind kind);
QString StatementScopeStr(TStatementScope scope);
QString StatementClassScopeStr(TStatementClassScope scope);
bool IsCfile(const QString& fileName);
bool IsHfile(const QString& fileName);

class TCppParser {
public:
    using TLogStatementEvent = std::function<void(const QString& msg)>;
    using TProgressEvent = std::function<void(const QString& fileName, int total, int current)>;
    using TNotifyEvent = std::function<void()>;

    TCppParser();
    ~TCppParser();

    // The tokenizer to use (not owned); set by the owner before parsing.
    TCppTokenizer* Tokenizer() const { return FTokenizer; }
    void setTokenizer(TCppTokenizer* tokenizer) { FTokenizer = tokenizer; }

    // Disposes the statements (with keepLoaded, only those not marked _Loaded).
    void Reset(bool keepLoaded);
    // Parses one C or header file.
    void Parse(const QString& fileName);
    // Parses lines of text as a C file (through a temporary file "hmi*.c").
    void Parse(const QStringList& lines);
    // Scans a text as the file of that name (nothing else is queued or read).
    void ParseText(const QString& text, const QString& fileName);

    const std::vector<std::unique_ptr<TStatement>>& Statements() const { return FStatements; }
    // The files scanned since the last reset (lower case) and their includes.
    const QStringList& ScannedFiles() const { return FScannedFiles; }
    const std::vector<TIncludesRec>& Includes() const { return FIncludes; }

    bool Enabled = true;
    bool LogStatements = false;
    QString ProjectDir;
    TLogStatementEvent OnLogStatement;
    TProgressEvent OnFileProgress;
    TProgressEvent OnTotalProgress;
    TNotifyEvent OnUpdate;
    TNotifyEvent OnBusy;
    TNotifyEvent OnStartParsing;
    TNotifyEvent OnEndParsing;

private:
    TCppTokenizer& tokenizer();
    void log(const QString& msg) const;
    void notify(const TNotifyEvent& event) const;
    QString completeName(const QString& name) const;
    void queueFile(const QString& fileName);
    void scanFile(const QString& fileName);
    void scanTokens(const QString& fileName);
    int addStatement(TStatement&& st);
    void include(const QString& fileName);
    void indexStatements();

    TCppTokenizer* FTokenizer = nullptr;
    std::unique_ptr<TCppTokenizer> FOwnTokenizer;  // when the owner sets none
    std::vector<std::unique_ptr<TStatement>> FStatements;
    // The newest function or structure of a name, kind and file pair: the
    // add rule's search for the other half of a declaration.
    QHash<QString, TStatement*> FNewest;
    std::vector<TIncludesRec> FIncludes;
    QStringList FScannedFiles;
    QStringList FFilesToScan;
    QString FCurrentFile;  // as given (opening), not lower-cased
    bool FCurrentIsHeader = false;
    int FNextId = 0;
};
