// Files the user owns survive hostile conditions: writes that fail part-way
// (a file-size limit fails them as a full disk does), symbolic links that lead
// out of a folder, inputs that never end, and text with stray bytes.
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "project/uWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>  // mkfifo
#include <unistd.h>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// While it lives, files of this process cannot grow beyond `bytes`: a write
// past the limit fails with EFBIG, as on a full disk (SIGXFSZ is ignored).
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, FSaved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FSaved{};
    void (*FHandler)(int) = SIG_DFL;
};

// Runs f and returns the message of the EFileError it throws ("" when none).
QString fileErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFileError& e) {
        return e.Message();
    }
    return QString();
}

// fileErrorOf(f), failing the test when f is still waiting after ten seconds
// for a writer of the pipe `fifo` (one is then let in, so that f ends).
QString fileErrorWithoutWaiting(const std::function<void()>& f, const QString& fifo)
{
    auto run = std::async(std::launch::async, [&] { return fileErrorOf(f); });
    if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "waits for a writer of " << fifo.toStdString();
        const int writer = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        close(writer);  // a writer that leaves at once lets the reader see the end
    }
    return run.get();
}

} // namespace

// Smaller than any buffer: before, the failure came only at the final flush
// and was lost, leaving an empty file behind a successful save.
TEST(SaveFailures, AWriteThatFailsPartWayReportsAndKeepsTheOldFile)
{
    const QByteArray text(4000, 'x');
    struct Case {
        const char* writer;
        std::function<void(const QString& file)> save;
    };
    const Case cases[] = {
        {"atomic write", [&](const QString& f) { Platform::WriteFileAtomic(f, text); }},
        {"indented writer",
         [&](const QString& f) {
             THMIWriter w(f);
             w.writeln(QString::fromLatin1(text));
             w.Commit();
         }},
        {"generated file",
         [&](const QString& f) {
             TFStrings s;
             s.Add(QString::fromLatin1(text));
             s.SaveToFile(f);
         }},
        {"INI file", [&](const QString& f) { TIniObject(f).WriteString("Section", "Key", QString::fromLatin1(text)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        QTemporaryDir tmp;
        const QString file = tmp.filePath("p.hxp");
        writeBytes(file, "[Section]\r\nKey=old\r\n");
        QString message;
        {
            const TFileSizeLimit limit(1024);
            message = fileErrorOf([&] { c.save(file); });
        }
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(message.contains("File too large")) << message.toStdString();
        EXPECT_EQ(readBytes(file), QByteArray("[Section]\r\nKey=old\r\n"));
        EXPECT_EQ(entries(tmp.path()), QStringList({"p.hxp"}));  // no temporary file stays
    }
}

// A link may be written when its target stays inside the link's own folder
// tree; a link (or a chain of links) that leads out is refused by name.
TEST(SaveFailures, LinksAreWrittenThroughOnlyInsideTheirFolder)
{
    struct Case {
        const char* what;
        QString linkTarget;  // relative to the project folder "p"
        bool written;
    };
    const Case cases[] = {
        {"file beside it", "real.c", true},
        {"file in a subfolder", "sub/real.c", true},
        {"file outside", "../outside/real.c", false},
        {"absent file outside", "../outside/absent.c", false},
        {"chain leading out", "hop.c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const QString dir = tmp.filePath("p");
        for (const char* name : {"p/real.c", "p/sub/real.c", "outside/real.c"})
            writeBytes(tmp.filePath(name), "old");
        ASSERT_TRUE(QFile::link("../outside/real.c", tmp.filePath("p/hop.c")));
        const QString link = dir + "/main.c";
        ASSERT_TRUE(QFile::link(c.linkTarget, link));
        const QString target = QFileInfo(dir + "/" + c.linkTarget).absoluteFilePath();

        const QString message = fileErrorOf([&] { Platform::WriteFileAtomic(link, "new"); });

        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (c.written) {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(readBytes(target), QByteArray("new"));
        } else {
            EXPECT_TRUE(message.contains(link) && message.contains("symbolic link")) << message.toStdString();
        }
        EXPECT_EQ(readBytes(tmp.filePath("outside/real.c")), QByteArray("old"));
        EXPECT_FALSE(QFile::exists(tmp.filePath("outside/absent.c")));
    }
}

TEST(SaveFailures, WritersIntoSubfoldersStayInsideTheProjectFolder)
{
    QTemporaryDir tmp;
    const QString project = tmp.filePath("p");
    QDir().mkpath(project + "/inner");
    QDir().mkpath(tmp.filePath("outside"));
    ASSERT_TRUE(QFile::link("../outside", project + "/away"));
    ASSERT_TRUE(QFile::link("inner", project + "/alias"));
    struct Case {
        QString path;
        bool inside;
    };
    const Case cases[] = {
        {project + "/a.ldx", true},
        {project + "/inner/new/a.ldx", true},
        {project + "/alias/a.ldx", true},
        {project + "/away/a.ldx", false},
        {project + "/away/new/a.ldx", false},
        {project + "/new/../../a.ldx", false},
        {tmp.filePath("outside/a.ldx"), false},
    };
    for (const Case& c : cases) {
        const QString message = fileErrorOf([&] { Platform::CheckInsideFolder(c.path, project); });
        EXPECT_EQ(message.isEmpty(), c.inside) << c.path.toStdString() << ": " << message.toStdString();
    }
}

// Valid UTF-8 sequences stay UTF-8 even where a stray byte sits beside them;
// only the stray bytes read as Latin-1.
TEST(SaveFailures, DecodingKeepsUtf8BesideStrayBytes)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", QString::fromUtf8("café")},
        {"caf\xE9", QString::fromUtf8("café")},
        {"caf\xC3\xA9 \xE9t\xE9", QString::fromUtf8("café été")},
        {"\xEF\xBB\xBF" "caf\xC3\xA9 \xE9", QString::fromUtf8("café é")},
        {"\xE2\x82\xAC and \xE2\x82", QString::fromUtf8("€ and â") + QChar(0x82)},  // a cut sequence
        {"\xC0\xAF", QString::fromUtf8("À¯")},                                        // an overlong form
        {"\xED\xA0\x80", QString::fromUtf8("í") + QChar(0xA0) + QChar(0x80)},       // a surrogate
        {"\xF0\x9F\x98\x80\xFF", QString::fromUtf8("😀ÿ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::DecodeText(c.bytes), c.text) << c.bytes.toHex(' ').toStdString();
}

// Readers take regular files only, of a length a project can have; a pipe is
// refused at once instead of waiting for a writer.
TEST(SaveFailures, ReadersRefuseEndlessAndHugeInputs)
{
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath("fifo.ldx");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = tmp.filePath("zero.ldx");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString huge = tmp.filePath("huge.ldx");
    writeBytes(huge, QByteArray());
    ASSERT_EQ(truncate(QFile::encodeName(huge).constData(), Platform::MaxReadFileBytes + 1), 0);  // sparse
    QDir().mkpath(tmp.filePath("folder.ldx"));
    struct Case {
        QString file;
        const char* reason;
    };
    const Case cases[] = {
        {fifo, "not a regular file"},
        {zero, "not a regular file"},
        {tmp.filePath("folder.ldx"), "not a regular file"},
        {huge, "256 MiB"},
        {tmp.filePath("absent.ldx"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        const QString message = fileErrorWithoutWaiting([&] { Platform::ReadFileBytes(c.file); }, c.file);
        EXPECT_TRUE(message.contains(c.file) && message.contains(c.reason)) << message.toStdString();
    }
    // The INI reader takes the same way: the pipe is not read, so not replaced either.
    const QString iniError =
        fileErrorWithoutWaiting([&] { TIniObject(fifo).WriteString("Section", "Key", "value"); }, fifo);
    EXPECT_TRUE(iniError.contains(fifo)) << iniError.toStdString();
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    const QString linked = tmp.filePath("linked.ldx");
    writeBytes(tmp.filePath("real.ldx"), "<xml/>");
    ASSERT_TRUE(QFile::link("real.ldx", linked));
    EXPECT_EQ(Platform::ReadFileBytes(linked), QByteArray("<xml/>"));
}
