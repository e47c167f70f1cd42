#pragma once
// The program's command-line verbs run as a separate process from a copy of
// the installation in a temporary folder (which also shows that the tree is
// relocatable: everything is found relative to the program), without a display.
#include "ProgramRun.h"
#include "TestInstall.h"

#include "project/uPlatform.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

struct TRun {
    int exitCode = -1;
    QString out, err;
};

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program finds the installation beside itself: it runs from the copy.
        ASSERT_TRUE(Platform::CopyTree(QStringLiteral(VELMARIS_PROGRAM), install.bin() + "velmaris"));
        ASSERT_TRUE(install.linkPictureConverters()) << "bmp2ppm or pnmtoc is missing: build the tools first";
    }

    // Runs the program with args in folder (empty: the current one); the exit
    // code is -1 when it did not end by itself. modifier runs in the child
    // before the program starts (see TChildModifier).
    TRun run(const QStringList& args, const QString& folder = QString(),
             const TChildModifier& modifier = TChildModifier())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        const TProgramRun r = RunProgram(install.bin() + "velmaris", args, folder, env, QByteArray(), modifier);
        EXPECT_TRUE(r.Finished);
        return {r.Finished ? r.ExitCode : -1, QString::fromUtf8(r.Out), QString::fromUtf8(r.Err)};
    }

    TTestInstall install;
};
