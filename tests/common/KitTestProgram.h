#pragma once
// The kit's test project (tests/kit/project) built for the host as a program,
// against the kit of the build tree. Needs the KIT_* definitions that the
// kit's test project gives its users (kit/CMakeLists.txt).
#include "HostProgram.h"

#include <QCoreApplication>

// The kit as the build tree holds it.
inline THostKit BuildTreeKit()
{
    THostKit kit{{QStringLiteral(KIT_INCLUDE_DIR)}, QStringLiteral(KIT_HOST_LIBRARY), QStringLiteral(KIT_RUNNER_OBJECT)};
    if (!QStringLiteral(KIT_FONT_INCLUDE_DIR).isEmpty())
        kit.includeDirs << QStringLiteral(KIT_FONT_INCLUDE_DIR);
    return kit;
}

// The program beside the test program, built once for every test process that
// asks; answers the failure (empty when it is there).
inline QString BuildKitTestProgram(QString& program)
{
    program = QCoreApplication::applicationDirPath() + QStringLiteral("/runner-kit/Kit");
    return BuildHostProgram(QStringLiteral(KIT_PROJECT_DIR), BuildTreeKit(), program);
}
