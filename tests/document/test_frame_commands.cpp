// The frame commands on a document and the generated files of its frames.
#include "DocumentTestClasses.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "document/uFrameCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterStoredClassNames();
        doc.NewDocument();
    }
    TFlexScheme* addFrame(const QString& name)
    {
        auto* f = TFlexControl::Create<TFlexScheme>(&doc, doc.Schemes());
        f->setName(name);
        return f;
    }
    QStringList names() const
    {
        QStringList list;
        for (int i = 0; i < doc.Schemes()->Count(); ++i)
            list << doc.Schemes()->Control(i)->Name();
        return list;
    }
    // A fatal ASSERT inside this void helper only returns from the helper, so a failed open skips
    // the write and the test goes on with the file missing.
    void touch(const QString& name, const QByteArray& text = "x")
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read(const QString& name) const
    {
        // A file that cannot be opened reads as "<missing>", so a missing file can never pass for
        // an empty one in a comparison.
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    TFlexPanel doc;
    QTemporaryDir dir;
};

} // namespace

TEST_F(FrameCommandsTest, NewFrameTakesTheSmallestFreeNumber)
{
    // Frames are freed from the front while any remain, so the test starts from an empty frame
    // list instead of whatever NewDocument made.
    while (doc.Schemes()->Count() > 0)
        doc.Schemes()->Control(0)->Free();
    addFrame("Frame1");
    // The lower-case "frame3" still takes number 3: the free numbers are 2, 4, …, so the first
    // free one is 2, and after Frame2 is added the taken set is 1, 2, 3, which leaves 4.
    addFrame("frame3");
    EXPECT_EQ(NewFrameName(doc), "Frame2");
    // The added frame takes the name NewFrameName gives, keeps the requested program style and
    // becomes the active scheme.
    TFlexScheme* added = AddNewFrame(doc, ps_Ladder);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Name(), "Frame2");
    EXPECT_EQ(added->ProgramStyle(), ps_Ladder);
    EXPECT_EQ(doc.ActiveScheme(), added);
    EXPECT_EQ(NewFrameName(doc), "Frame4");
}

TEST_F(FrameCommandsTest, DeletedFrameKeepsItsFilesUnderDeletedNamesAndPassesOnTheDefault)
{
    while (doc.Schemes()->Count() > 0)
        doc.Schemes()->Control(0)->Free();
    TFlexScheme* main = addFrame("Main");
    addFrame("Setup");
    main->setDefault(true);
    // The source file carries the frame name as written, while the header is spelled in lower
    // case; an older "_Main_deleted.c" already exists and must be overwritten.
    touch("_Main.c", "new source");
    touch("__main.h", "header");
    touch("_Main_deleted.c", "older copy");
    ASSERT_TRUE(DeleteFrame(doc, main, dir.path()));
    EXPECT_EQ(names(), QStringList({"Setup"}));
    EXPECT_TRUE(static_cast<TFlexScheme*>(doc.Schemes()->Control(0))->Default());
    // The older deleted copy is replaced by the current source, not kept beside it.
    EXPECT_EQ(read("_Main_deleted.c"), "new source");
    EXPECT_EQ(read("__main_deleted.h"), "header");
    EXPECT_FALSE(QFile::exists(dir.filePath("_Main.c")));

    // When only one frame is left, DeleteFrame refuses and returns false, and the list is
    // unchanged.
    EXPECT_FALSE(DeleteFrame(doc, static_cast<TFlexScheme*>(doc.Schemes()->Control(0)), dir.path()))
        << "the only frame stays";
    EXPECT_EQ(names(), QStringList({"Setup"}));
}

TEST_F(FrameCommandsTest, RenameMovesTheFilesUnlessOnlyTheLetterCaseChanges)
{
    TFlexScheme* frame = addFrame("Main");
    touch("_Main.c", "source");
    touch("__main.h", "header");
    // The new name is trimmed and then compared without regard to letter case. "  MAIN " trims to
    // "MAIN", which only changes case, so nothing is renamed or moved and false comes back.
    EXPECT_FALSE(RenameFrame(frame, "  MAIN ", dir.path()));
    EXPECT_EQ(frame->Name(), "Main");
    EXPECT_EQ(read("_Main.c"), "source");

    // A stale file already under the target name is replaced by the moved source.
    touch("_Start.c", "stale");
    EXPECT_TRUE(RenameFrame(frame, " Start ", dir.path()));
    EXPECT_EQ(frame->Name(), "Start");
    EXPECT_EQ(read("_Start.c"), "source");
    EXPECT_EQ(read("__start.h"), "header");
    EXPECT_FALSE(QFile::exists(dir.filePath("_Main.c")));
}

TEST_F(FrameCommandsTest, AHeaderSpelledInAnotherCaseMovesToTheIncludedName)
{
    TFlexScheme* frame = addFrame("Main");
    // The header starts with a capital here, unlike the lower-case spelling the other tests use.
    touch("__Main.h", "header");
    EXPECT_TRUE(RenameFrame(frame, "Start", dir.path()));
    // Only one header may match afterwards, and it must be the lower-case name, so the capitalised
    // file was moved rather than copied.
    EXPECT_EQ(QDir(dir.path()).entryList({"__*.h"}), QStringList{"__start.h"});
    EXPECT_EQ(read("__start.h"), "header");
}

TEST_F(FrameCommandsTest, NextFrameWrapsToTheFirst)
{
    while (doc.Schemes()->Count() > 0)
        doc.Schemes()->Control(0)->Free();
    TFlexScheme* a = addFrame("A");
    TFlexScheme* b = addFrame("B");
    doc.setActiveScheme(a);
    // NextFrame returns the frame after the active one in Schemes order; after the last it wraps
    // to the first.
    EXPECT_EQ(NextFrame(doc), b);
    doc.setActiveScheme(b);
    EXPECT_EQ(NextFrame(doc), a);
}
