#pragma once
// What the tests of the output judge share: the output of real builds kept in
// data/make_output, and readable rows in failure messages.
#include "TestInstall.h"

#include "build/uBuildOutput.h"

#include <gtest/gtest.h>
#include <ostream>

// The installation root as the kept output names it.
inline const QString CapturedRoot = QStringLiteral("/home/user/Velmaris/");

// The kept output of make for one project state (see test_build_output_tools.cpp).
inline QString CapturePath(const QString& name)
{
    return TTestInstall::sourceDir() + QStringLiteral("/tests/build/data/make_output/") + name + QStringLiteral(".txt");
}

inline QString ReadCapture(const QString& name) { return QString::fromUtf8(ReadTestFile(CapturePath(name))); }

inline void PrintTo(const TBuildResult& row, std::ostream* os)
{
    *os << "{\"" << row.Line.toStdString() << "\", \"" << row.Type.toStdString() << "\", \"" << row.File.toStdString()
        << "\", \"" << row.Message.toStdString() << "\"}";
}

inline TBuildResults Judged(const QString& output, bool showWarnings = true)
{
    TBuildResults results;
    JudgeBuildOutput(output, results, showWarnings);
    return results;
}
