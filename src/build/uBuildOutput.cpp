#include "build/uBuildOutput.h"

int TBuildResult::lineNumber() const
{
    bool ok = false;
    const int n = Line.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void JudgeBuildOutput(const QString& AOutput, TBuildResults& AResults, bool AShowWarnings)
{
    // The rules come with the judge.
    (void)AOutput;
    (void)AShowWarnings;
    AResults.clear();
}
