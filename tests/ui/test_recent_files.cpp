// The list of recent projects: order, limits, storage in the user settings,
// the menu entries and what choosing one does.
#include "CaseName.h"
#include "TestInstall.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "ui/uMostRecentFiles.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

namespace {

class RecentFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TRecordingDialogs dialogs;
    // The initializer calls dir.filePath, so it relies on dir being declared above this member;
    // reordering the two fields would use the temporary folder before it exists.
    QString iniPath = dir.filePath("UserConfig.ini");

    // A null array (the default) writes nothing, so the settings object is given a path with no
    // file behind it. An empty but non-null array such as "" creates an empty file.
    std::unique_ptr<TIniObject> ini(const QByteArray& text = QByteArray())
    {
        if (!text.isNull())
            WriteTestFile(iniPath, text);
        return std::make_unique<TIniObject>(iniPath);
    }
    // A project file that exists.
    QString existing(const QString& name)
    {
        const QString path = dir.filePath(name);
        WriteTestFile(path, "<project/>");
        return path;
    }
    // Fills the list oldest first so that it reads `paths` from the top.
    static void fill(TMostRecentFiles& mru, const QStringList& paths)
    {
        // Walks the list from its last item to its first, because AddFile puts each path at the
        // top; for {a, b, c} it adds c, then b, then a, which leaves a, b, c.
        for (auto it = paths.crbegin(); it != paths.crend(); ++it)
            mru.AddFile(*it);
    }
};

// One AddFile case: the list filled from the top as before, the path added, and the whole list
// expected afterwards.
struct AddCase {
    const char* Name;
    QStringList before;
    QString added;
    QStringList after;
};

class RecentFilesAdd : public RecentFilesTest, public ::testing::WithParamInterface<AddCase> {};

// Every case uses a limit of 30, so no entry is dropped for lack of room and only reordering and
// de-duplication are checked.
TEST_P(RecentFilesAdd, PutsThePathFirstOnce)
{
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    fill(mru, GetParam().before);
    mru.AddFile(GetParam().added);
    EXPECT_EQ(mru.Files(), GetParam().after);
}

// An entry already in the list is moved to the top rather than repeated, and an empty path leaves
// the list unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentFilesAdd,
    ::testing::Values(AddCase{"AlreadyFirst", {"/p/a.hxp", "/p/b.hxp"}, "/p/a.hxp", {"/p/a.hxp", "/p/b.hxp"}},
                      AddCase{"AlreadySecond", {"/p/a.hxp", "/p/b.hxp", "/p/c.hxp"}, "/p/b.hxp",
                              {"/p/b.hxp", "/p/a.hxp", "/p/c.hxp"}},
                      AddCase{"Last", {"/p/a.hxp", "/p/b.hxp", "/p/c.hxp"}, "/p/c.hxp",
                              {"/p/c.hxp", "/p/a.hxp", "/p/b.hxp"}},
                      AddCase{"New", {"/p/a.hxp"}, "/p/n.hxp", {"/p/n.hxp", "/p/a.hxp"}},
                      // Spellings that differ in letter case only, no such files on disk: one entry.
                      AddCase{"OtherCase", {"/p/a.hxp", "/p/B.hxp"}, "/p/b.hxp", {"/p/b.hxp", "/p/a.hxp"}},
                      AddCase{"Empty", {"/p/a.hxp"}, "", {"/p/a.hxp"}}),
    TNamedCase());

// The paths /p/0.hxp to /p/29.hxp fill the list from the top. The new path pushes out /p/29.hxp,
// so /p/28.hxp becomes index 29. Indices outside 0..29 yield an empty string rather than failing.
TEST_F(RecentFilesTest, AFullListDropsItsOldestEntry)
{
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    QStringList paths;
    for (int i = 0; i < 30; ++i)
        paths << QString("/p/%1.hxp").arg(i);
    fill(mru, paths);
    ASSERT_EQ(mru.GetCount(), 30);

    mru.AddFile("/p/new.hxp");
    EXPECT_EQ(mru.GetCount(), 30);
    EXPECT_EQ(mru.GetFileName(0), "/p/new.hxp");
    EXPECT_EQ(mru.GetFileName(29), "/p/28.hxp");
    EXPECT_EQ(mru.GetFileName(30), QString());
    EXPECT_EQ(mru.GetFileName(-1), QString());
}

// Unlike the OtherCase add case, both spellings exist here as separate files, and both are kept
// with the later one on top.
TEST_F(RecentFilesTest, TwoFilesDifferingInCaseOnlyAreTwoEntries)
{
    const QString lower = existing("demo.hxp");
    const QString upper = existing("Demo.hxp");
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    mru.AddFile(lower);
    mru.AddFile(upper);
    EXPECT_EQ(mru.Files(), QStringList({upper, lower}));
}

TEST_F(RecentFilesTest, MaxFilesIsKeptInItsRange)
{
    // Pairs of requested and resulting limit. Values below 1 become 1, and 1 to 50 are kept. A
    // value above 50 falls back to 30 instead of being cut to 50, so 51 gives 30.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {4, 4}, {50, 50}, {51, 30}, {1000, 30}};
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 4, &dialogs);
    for (const auto& [set, expected] : cases) {
        mru.setMaxFiles(set);
        EXPECT_EQ(mru.MaxFiles(), expected) << set;
    }
}

// With a, b, c listed, lowering the limit from 4 to 2 drops c, the oldest entry, straight away.
TEST_F(RecentFilesTest, ASmallerLimitDropsTheOldest)
{
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 4, &dialogs);
    fill(mru, {"/p/a.hxp", "/p/b.hxp", "/p/c.hxp"});
    mru.setMaxFiles(2);
    EXPECT_EQ(mru.Files(), QStringList({"/p/a.hxp", "/p/b.hxp"}));
}

// One load case: the settings file text, the limit given to the list, and the entries expected
// after construction.
struct LoadCase {
    const char* Name;
    QByteArray ini;
    int maxFiles;
    QStringList files;
};

class RecentFilesLoad : public RecentFilesTest, public ::testing::WithParamInterface<LoadCase> {};

// Keys are read as 1, 2, 3 and so on. A missing or empty key ends the list even if higher keys
// follow, the order of keys in the file does not matter, the section name matches regardless of
// letter case, and nothing beyond the limit is read.
TEST_P(RecentFilesLoad, ReadsUntilTheFirstGap)
{
    auto settings = ini(GetParam().ini);
    TMostRecentFiles mru(*settings, GetParam().maxFiles, &dialogs);
    EXPECT_EQ(mru.Files(), GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecentFilesLoad,
    ::testing::Values(
        LoadCase{"MissingKey", "[MRU List]\n1=/p/a.hxp\n2=/p/b.hxp\n4=/p/d.hxp\n", 30, {"/p/a.hxp", "/p/b.hxp"}},
        LoadCase{"EmptyKey", "[MRU List]\n1=/p/a.hxp\n2=\n3=/p/c.hxp\n", 30, {"/p/a.hxp"}},
        LoadCase{"KeysOutOfOrder", "[MRU List]\n2=/p/b.hxp\n1=/p/a.hxp\n", 30, {"/p/a.hxp", "/p/b.hxp"}},
        LoadCase{"BeyondTheLimit", "[mru list]\n1=/p/a.hxp\n2=/p/b.hxp\n3=/p/c.hxp\n", 2, {"/p/a.hxp", "/p/b.hxp"}},
        LoadCase{"NoSection", "[System]\nShowWelcome=1\n", 30, {}},
        LoadCase{"NoFile", QByteArray(), 30, {}}),
    TNamedCase());

// Trace with limit 3, starting from x, y, z: removing y leaves x, z; adding new gives new, x, z;
// removing z leaves new, x. All three keys are written, key 3 empty, which is why rereading stops
// after two entries.
TEST_F(RecentFilesTest, SavesEveryKeyUpToTheLimitAndKeepsTheRestOfTheFile)
{
    auto settings = ini("[System]\nShowWelcome=0\n[MRU List]\n1=/old/x.hxp\n2=/old/y.hxp\n3=/old/z.hxp\n");
    {
        TMostRecentFiles mru(*settings, 3, &dialogs);
        mru.RemoveFile("/old/y.hxp");
        mru.AddFile("/p/new.hxp");
        mru.RemoveFile("/old/z.hxp");
    }  // written when the list goes
    const QString text = QString::fromUtf8(ReadTestFile(iniPath));
    EXPECT_TRUE(text.contains("ShowWelcome=0")) << text.toStdString();
    EXPECT_TRUE(text.contains("1=/p/new.hxp\n2=/old/x.hxp\n3=\n")) << text.toStdString();

    TIniObject again(iniPath);
    TMostRecentFiles reread(again, 3, &dialogs);
    EXPECT_EQ(reread.Files(), QStringList({"/p/new.hxp", "/old/x.hxp"}));
}

// A plain file named "file" stands where the folder should be, so the settings file cannot be
// written. Save throws EFileError, and the list is then destroyed at the end of the test without
// the destructor throwing.
TEST_F(RecentFilesTest, AFailedSaveIsReportedToTheCallerAndNotFromTheDestructor)
{
    WriteTestFile(dir.filePath("file"), "not a folder");
    TIniObject blocked(dir.filePath("file/UserConfig.ini"));
    TMostRecentFiles mru(blocked, 4, &dialogs);
    mru.AddFile("/p/a.hxp");
    EXPECT_THROW(mru.Save(), EFileError);
}

// With no OnFileNotExist handler, a missing file produces one information dialog naming the path,
// the entry is removed, and OnMenuClick is not called.
TEST_F(RecentFilesTest, ChoosingAMissingFileTellsTheUserAndRemovesIt)
{
    const QString kept = existing("kept.hxp");
    const QString gone = dir.filePath("gone.hxp");
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    fill(mru, {kept, gone});
    QStringList opened;
    mru.OnMenuClick = [&](const QString& f) { opened << f; };

    mru.Choose(gone);
    EXPECT_EQ(dialogs.texts("information"), QStringList({"The file ...\n\"" + gone + "\"\nno longer exists."}));
    EXPECT_EQ(mru.Files(), QStringList({kept}));
    EXPECT_TRUE(opened.isEmpty());
}

// Setting OnFileNotExist receives the missing path instead of the dialog, and no dialog call of
// any kind is recorded.
TEST_F(RecentFilesTest, AMissingFileHandlerReplacesTheMessage)
{
    const QString gone = dir.filePath("gone.hxp");
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    mru.AddFile(gone);
    QStringList missing;
    mru.OnFileNotExist = [&](const QString& f) { missing << f; };

    mru.Choose(gone);
    EXPECT_EQ(missing, QStringList({gone}));
    EXPECT_TRUE(dialogs.calls.empty());
}

// Choosing an existing file hands its path to OnMenuClick and moves it to the top, as AddFile
// would.
TEST_F(RecentFilesTest, ChoosingAnExistingFileMovesItFirstAndOpensIt)
{
    const QString a = existing("a.hxp");
    const QString b = existing("b.hxp");
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    fill(mru, {a, b});
    QStringList opened;
    mru.OnMenuClick = [&](const QString& f) { opened << f; };

    mru.Choose(b);
    EXPECT_EQ(opened, QStringList({b}));
    EXPECT_EQ(mru.Files(), QStringList({b, a}));
}

// b.hxp was never created, and folder.hxp is a directory; both count as nonexistent, and the
// surviving entries keep their relative order.
TEST_F(RecentFilesTest, RemoveNonexistentFilesKeepsTheOthersInOrder)
{
    const QString a = existing("a.hxp");
    const QString c = existing("c.hxp");
    QDir().mkpath(dir.filePath("folder.hxp"));
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    fill(mru, {a, dir.filePath("b.hxp"), c, dir.filePath("folder.hxp")});
    mru.RemoveNonexistentFiles();
    EXPECT_EQ(mru.Files(), QStringList({a, c}));
}

// ---- the menu ---------------------------------------------------------------------

// The menu as text: entries by caption, separators as "-".
QString layout(const QMenu& menu)
{
    QStringList items;
    for (const QAction* a : menu.actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items.join('|');
}

// A menu made of "|"-separated captions, "-" for a separator.
void build(QMenu& menu, const QString& items)
{
    // SkipEmptyParts makes an empty string build an empty menu rather than one action with an
    // empty caption.
    for (const QString& item : items.split('|', Qt::SkipEmptyParts)) {
        if (item == "-")
            menu.addSeparator();
        else
            menu.addAction(item);
    }
}

// position is the index in the menu's action list where the entries go; expected is the resulting
// layout as produced by layout().
struct MenuCase {
    const char* Name;
    QString menu;
    int position;
    QString expected;  // E1, E2 stand for the entries
};

class RecentFilesMenu : public RecentFilesTest, public ::testing::WithParamInterface<MenuCase> {};

// A separator is added on each side of the entries unless one is already next to that side or that
// side is an edge of the menu. A position past the last action appends the entries at the end.
TEST_P(RecentFilesMenu, InsertsTheEntriesBetweenSeparators)
{
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    fill(mru, {"/p/a.hxp", "/p/b.hxp"});
    QMenu menu;
    build(menu, GetParam().menu);
    mru.setMenu(&menu, GetParam().position);
    QString expected = GetParam().expected;
    // Captions are an ampersand, the 1-based number, two spaces, then the path, so each number
    // acts as the entry's keyboard mnemonic.
    expected.replace("E1", "&1  /p/a.hxp").replace("E2", "&2  /p/b.hxp");
    EXPECT_EQ(layout(menu), expected);

    // Re-adding b swaps the two captions, while the count of entries and separators stays the
    // same.
    mru.AddFile("/p/b.hxp");  // rebuilt, not added twice
    expected = GetParam().expected;
    expected.replace("E1", "&1  /p/b.hxp").replace("E2", "&2  /p/a.hxp");
    EXPECT_EQ(layout(menu), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecentFilesMenu,
                         ::testing::Values(MenuCase{"Between", "Open|Exit", 1, "Open|-|E1|E2|-|Exit"},
                                           MenuCase{"AfterSeparator", "Open|-|Exit", 2, "Open|-|E1|E2|-|Exit"},
                                           MenuCase{"BeforeSeparator", "Open|-|Exit", 1, "Open|-|E1|E2|-|Exit"},
                                           MenuCase{"AtTheStart", "Open|Exit", 0, "E1|E2|-|Open|Exit"},
                                           MenuCase{"BeyondTheEnd", "Open|Exit", 9, "Open|Exit|-|E1|E2"},
                                           MenuCase{"EmptyMenu", "", 1, "E1|E2"}),
    TNamedCase());

// With no entries, no separators are added either. Removing the only entry again returns the menu
// to exactly its first layout, separators included.
TEST_F(RecentFilesTest, AnEmptyListLeavesTheMenuAlone)
{
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    QMenu menu;
    build(menu, "Open|Exit");
    mru.setMenu(&menu, 1);
    EXPECT_EQ(layout(menu), "Open|Exit");

    mru.AddFile("/p/a.hxp");
    mru.RemoveFile("/p/a.hxp");
    EXPECT_EQ(layout(menu), "Open|Exit");
}

TEST_F(RecentFilesTest, CaptionsShowTheNumberAndThePathOrName)
{
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    fill(mru, {"/p/R&D/a.hxp", "/p/b.hxp"});
    QMenu menu;
    mru.setMenu(&menu, 0);
    // The ampersand inside the path is doubled so it shows as a literal ampersand instead of
    // marking a mnemonic. Turning full paths off rebuilds the captions at once with file names
    // only.
    EXPECT_EQ(layout(menu), "&1  /p/R&&D/a.hxp|&2  /p/b.hxp");
    mru.setShowFullPath(false);
    EXPECT_EQ(layout(menu), "&1  a.hxp|&2  b.hxp");
}

TEST_F(RecentFilesTest, ClickingAnEntryOpensItsProject)
{
    const QString a = existing("a.hxp");
    const QString b = existing("b.hxp");
    auto settings = ini("");
    TMostRecentFiles mru(*settings, 30, &dialogs);
    fill(mru, {a, b});
    QStringList opened;
    mru.OnMenuClick = [&](const QString& f) { opened << f; };
    QMenu menu;
    mru.setMenu(&menu, 0);

    // Action 1 is the second entry, b, since the list sits at position 0 without separators.
    // Triggering it opens b and moves it to the top, as Choose does.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(opened, QStringList({b}));
    EXPECT_EQ(layout(menu), "&1  " + b + "|&2  " + a);
}

}  // namespace
