#pragma once
// The ladder compiler: turns a ladder program into C for the panel's tag run
// time, one file "ladder_" + identifier + ".c" per program and "ladder.c",
// which calls them all from ladder_main.
//
// Every node yields a builder (TLadderNode::Builder) with two passes, both
// taking the output lines, a name prefix and the node's index in its parent:
// b_node writes the C functions that the node needs (children first), f_node
// the statement that calls the node from inside its parent's function.
#include "project/uErrors.h"

#include <QString>
#include <memory>

class TFStrings;
class TLadderList;

class IBuilder {
public:
    virtual ~IBuilder() = default;
    virtual void b_node(TFStrings& ss, const QString& APrefix, int AIndex) = 0;
    virtual void f_node(TFStrings& ss, const QString& APrefix, int AIndex) = 0;
    // Why the C of the node could not compile, or empty.
    virtual QString Fault() const { return QString(); }
};
using PBuilder = std::shared_ptr<IBuilder>;

// The compiler's process-wide state, set per program and per rung (the
// compiler is not re-entrant).
struct TLadderCompiler {
    QString LadderName;    // the identifier of the program being compiled
    // 1 after a rising-edge contact, 2 after a falling-edge contact, until the
    // next output or negated-output coil of the rung turns it into a pulse.
    int RungEdgeMode = 0;
    // Set, reset and pulse coils keep their state in tag flags (HMI_LD_VER > 0).
    bool FlagStyle = true;
};
TLadderCompiler& LadderCompiler();

// A program whose C could not compile; the message names the program and rung.
class ELadderCompile : public Exception {
public:
    using Exception::Exception;
};

// Compiles a program into ss: optimizes it, checks that its C can compile
// (raises ELadderCompile before writing anything otherwise), then writes the
// functions of every rung, the rung table and "ladder_" + identifier. The
// name is the program's file name (or its identifier).
void BuildLadder(TFStrings& ss, const QString& ALadderName, TLadderList& ALadderList);
// Writes "ladder_" + identifier + ".c" of a program into the project folder.
void GenerateLadderFile(TLadderList& ALadderList, const QString& ALadderFileName);
// Compiles every program of the open project and writes ladder.c. A missing
// ladder file compiles as an empty program; a damaged one, two programs with
// the same identifier and a file name that makes no C name raise Exception.
void GenerateLadderSources();
