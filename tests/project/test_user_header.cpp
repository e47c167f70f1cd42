// The user header of a frame is one file on disk whichever spelling made it:
// the render's lower-case name or the frame's name as written.
#include "project/uUserHeader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(UserHeader, TheFileOnDiskIsFoundInAnyCaseElseTheLowerCaseName)
{
    const struct {
        const char* existing;  // files in the folder, separated by "|"
        const char* frame;
        const char* expected;
    } cases[] = {
        {"", "Main", "__main.h"},
        {"__Main.h", "Main", "__Main.h"},
        {"__MAIN.H", "Main", "__MAIN.H"},
        {"__main.h", "MAIN", "__main.h"},
        {"__Main.h|__main.h", "Main", "__main.h"},
        {"__Mains.h|__Mai.h", "Main", "__main.h"},
        {"__Pumps.h", "Pumps.hwd", "__Pumps.h"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        for (const QString& name : QString(c.existing).split('|', Qt::SkipEmptyParts))
            touch(QDir(dir.path()).filePath(name));
        EXPECT_EQ(UserHeaderFileName(dir.path(), c.frame).toStdString(), c.expected) << c.existing;
        EXPECT_EQ(UserHeaderPath(dir.path(), c.frame), QDir(dir.path()).filePath(c.expected));
    }
}

TEST(UserHeader, AFolderThatDoesNotExistGivesTheLowerCaseName)
{
    EXPECT_EQ(UserHeaderFileName("/nonexistent/velmaris", "Main"), "__main.h");
    EXPECT_EQ(UserHeaderFileName(QString(), "Main"), "__main.h");
}

} // namespace
