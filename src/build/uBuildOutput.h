#pragma once
// Judging make's output: whether the build succeeded, and the diagnostics of
// the compiler, the linker and make as rows of the results list.
#include <QString>
#include <vector>

// One row of the results list.
struct TBuildResult {
    QString Line;     // the line number as text, or empty
    QString Type;     // "error", "warning", "undefined reference", ...
    QString File;
    QString Message;
    // The line to open the file at: the caption as a number above 0, else 0
    // (the row opens nothing).
    int lineNumber() const;
    bool operator==(const TBuildResult&) const = default;
};

// The results of one build.
struct TBuildResults {
    bool Success = false;
    int Warnings = 0;
    int Errors = 0;  // rows that are neither warnings nor notes
    std::vector<TBuildResult> Rows;
    void clear() { *this = TBuildResults(); }
};

// Judges the whole output text of make: clears the results, then examines
// every trimmed line. The build succeeded when a line holds the success text
// and make reported no failure (a source line that gcc quotes may hold the
// success text too). Without AShowWarnings (the system setting
// "CompileShowWarning") warnings, and the notes that follow them, give no row.
void JudgeBuildOutput(const QString& AOutput, TBuildResults& AResults, bool AShowWarnings = true);
