// The Bottling example built for the panel with the model's makefile, as the
// build driver runs make after the render and the ladder compiler.
#include "BottlingRunFixture.h"

#include "project/uIniObject.h"
#include "project/uPadDriver.h"

#include <QtEndian>

TEST_F(BottlingRenderTest, TheModelsMakefileBuildsTheImageWithoutWarnings)
{
    const TToolRun run = make();
    ASSERT_EQ(run.exitCode, 0) << run.text().toStdString();
    EXPECT_EQ(run.lines.value(run.lines.size() - 1), SuccessLine) << run.text().toStdString();
    EXPECT_EQ(run.compiled(), Sources(projectDir())) << run.text().toStdString();
    EXPECT_TRUE(run.lines.filter(QStringLiteral("warning"), Qt::CaseInsensitive).isEmpty()) << run.text().toStdString();

    const QString target = projectDir() + QStringLiteral("Bottling");
    EXPECT_GT(QFileInfo(target + QStringLiteral(".axf")).size(), 0);
    const QByteArray bin = ReadTestFile(target + QStringLiteral(".bin"));
    ASSERT_FALSE(bin.isEmpty());
    // The profile's BIX: from 1 on the model wraps its image (a header, then the program).
    const int bix = Tdm().PadDriver()->DriverIni()->ReadInteger(QStringLiteral("System"), QStringLiteral("BIX"), 0);
    ASSERT_EQ(QFileInfo::exists(target + QStringLiteral(".bix")), bix >= 1) << "BIX=" << bix;
    if (bix >= 1) {
        const QByteArray wrapped = ReadTestFile(target + QStringLiteral(".bix"));
        ASSERT_EQ(wrapped.size(), 16 + bin.size());
        EXPECT_EQ(qFromLittleEndian<quint32>(wrapped.constData() + 4), quint32(bin.size()));
        EXPECT_EQ(wrapped.mid(16), bin);
    }
    // The pictures of a model with an external flash (BIX 2) leave the
    // program for the picture data.
    if (bix == 2) {
        const TToolRun pictures = make({QStringLiteral("imgdbin")});
        EXPECT_EQ(pictures.exitCode, 0) << pictures.text().toStdString();
        EXPECT_GT(QFileInfo(projectDir() + QStringLiteral("imgd.bin")).size(), 0);
    }
}
