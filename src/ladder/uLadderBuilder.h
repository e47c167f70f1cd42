#pragma once
// The ladder compiler: turns a ladder program into C for the panel's tag run
// time, one file "ladder_" + identifier + ".c" per program and "ladder.c",
// which calls them all from ladder_main.
//
// Every node yields a builder for a compilation (TLadderNode::Builder, which
// hands it the compilation's state) with two passes, both taking the output
// lines, a name prefix and the node's index in its parent: b_node writes the
// C functions that the node needs (children first), f_node the statement that
// calls the node from inside its parent's function.
#include "ladder/uFunctionBlocks.h"
#include "project/uErrors.h"
#include "project/uQQ.h"

#include <QString>
#include <memory>

class IUserDialogs;
class TDataModule;
class TFStrings;
class TLadderList;
class TLang;
class TProject;

class IBuilder {
public:
    virtual ~IBuilder() = default;
    virtual void b_node(TFStrings& ss, const QString& APrefix, int AIndex) = 0;
    virtual void f_node(TFStrings& ss, const QString& APrefix, int AIndex) = 0;
    // Why the C of the node could not compile, or empty.
    virtual QString Fault() const { return QString(); }
};
using PBuilder = std::shared_ptr<IBuilder>;

// Everything a compilation reads besides the programs themselves. The caller
// makes it; the compiler reads no process-wide state.
struct TLadderContext {
    // The project (not owned): its tags are what the variable names of a
    // program file find, its programs what GenerateLadderSources compiles,
    // its HMI_LD_VER the coil style. None: no tags, no programs, flag style.
    TProject* Project = nullptr;
    // The function-block catalogue of the installation.
    TFunctionBlockFolder FunctionBlocks;
    // Where messages go (blocks that are disabled, missing templates); none:
    // standard error.
    IUserDialogs* Dialogs = nullptr;
    // The language of the messages; none: their identifiers.
    const TLang* Lang = nullptr;
    // The folder the generated files go to, with a trailing separator.
    QString OutputDir;
};

// The context of a compilation of the data module's open project (none: no
// tags, no programs): the installation's catalogue, the program's dialogs and
// language, the project folder.
TLadderContext MakeLadderContext(const TDataModule& ADataModule);

// One compilation: its context and the state that its builders share. Each
// compilation has its own, so that programs compile at once on several
// threads; one compilation runs on one thread.
class TLadderCompiler {
public:
    explicit TLadderCompiler(TLadderContext AContext);
    ~TLadderCompiler();
    TLadderCompiler(const TLadderCompiler&) = delete;
    TLadderCompiler& operator=(const TLadderCompiler&) = delete;

    const TLadderContext& Context() const { return FContext; }
    IUserDialogs& Dialogs() const;
    // A language text of the context.
    QString Text(const QString& AIdent) const;

    QString LadderName;    // the identifier of the program being compiled
    // 1 after a rising-edge contact, 2 after a falling-edge contact, until the
    // next output or negated-output coil of the rung turns it into a pulse.
    int RungEdgeMode = 0;
    // Set, reset and pulse coils keep their state in tag flags (HMI_LD_VER > 0).
    bool FlagStyle = true;
    // The function blocks' pins: "$" + pin name in a template stands for the
    // pin's variable. They stay for the whole compilation.
    TQV Macros;

private:
    TLadderContext FContext;
    std::unique_ptr<IUserDialogs> FBatchDialogs;  // when the context has none
};

// A program whose C could not compile; the message names the program and rung.
class ELadderCompile : public Exception {
public:
    using Exception::Exception;
};

// Compiles a program into ss: optimizes it, checks that its C can compile
// (raises ELadderCompile before writing anything otherwise), then writes the
// functions of every rung, the rung table and "ladder_" + identifier. The
// name is the program's file name (or its identifier).
void BuildLadder(TFStrings& ss, const QString& ALadderName, TLadderList& ALadderList, const TLadderContext& AContext);
// Writes "ladder_" + identifier + ".c" of a program into the output folder.
void GenerateLadderFile(TLadderList& ALadderList, const QString& ALadderFileName, const TLadderContext& AContext);
// Compiles every program of the project (its ladder files are in the
// project's folder) into the output folder and writes ladder.c there, all in
// one compilation. A missing ladder file compiles as an empty program, and
// one whose elements the reader skips compiles without them; a file that
// does not parse or holds a rung without its parts, two programs with the
// same identifier and a file name that makes no C name raise Exception.
void GenerateLadderSources(const TLadderContext& AContext);
