/*
 * Implements the test fixtures. The recording dialogs log each call as a kind and a text, and take
 * their answers from queues, front first. The installation copies the repository's data folder
 * into a temporary bin folder. The fixture builds a fresh data module on that folder for each test
 * and tears it down again.
 */
#include "TestInstall.h"

#include "project/uDM.h"
#include "project/ULang.h"
#include "project/uPlatform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Answers are used in order, one per question; once the queue is empty, every further question
// gets Yes.
TDialogAnswer TRecordingDialogs::question(const QString& text, bool, const QString&)
{
    calls.push_back({"question", text});
    if (answers.empty())
        return TDialogAnswer::Yes;
    const TDialogAnswer a = answers.front();
    answers.pop_front();
    return a;
}

bool TRecordingDialogs::inputText(const QString& title, const QString& prompt, QString& value)
{
    // Recorded as the title, the prompt and the value passed in, joined by '|', before the value
    // is replaced.
    calls.push_back({"input", title + "|" + prompt + "|" + value});
    if (inputs.empty())
        return false;
    value = inputs.front();
    inputs.pop_front();
    return true;
}

bool TRecordingDialogs::editTag(TIOItem* tag, const QString& series, const QString& model, bool nameEditable)
{
    calls.push_back({"editTag", series + "|" + model + "|" + (nameEditable ? "editable" : "locked")});
    return tagDialog ? tagDialog(tag, series, model, nameEditable) : false;
}

QStringList TRecordingDialogs::texts(const QString& kind) const
{
    QStringList r;
    for (const Call& c : calls)
        if (c.kind == kind)
            r << c.text;
    return r;
}

namespace {
void copyTree(const QString& from, const QString& to)
{
    // A failed ASSERT returns only from this helper: the failure is recorded, but the calling test
    // goes on.
    ASSERT_TRUE(Platform::CopyTree(from, to)) << from.toStdString();
}
}

QString TTestInstall::sourceDir() { return QStringLiteral(VELMARIS_SOURCE_DIR); }

void TTestInstall::copyFromSource(const QString& sourceRelative, const QString& dest)
{
    copyTree(sourceDir() + "/" + sourceRelative, dest);
}

TTestInstall::TTestInstall()
{
    copyTree(sourceDir() + "/data", FDir.path() + "/bin");
}

QString TTestInstall::root() const { return FDir.path() + "/"; }
QString TTestInstall::bin() const { return FDir.path() + "/bin/"; }
QString TTestInstall::path(const QString& relativeToRoot) const { return FDir.path() + "/" + relativeToRoot; }

void DataModuleTest::SetUp()
{
    install = std::make_unique<TTestInstall>();
    // Any module and shared language left from an earlier test are dropped before the new module
    // is created on this test's bin folder.
    DestroyTdm();
    DropSharedLang();
    TDataModule& dm = CreateTdm(install->bin());
    dm.setDialogs(&dialogs);
    // Tests move the module's clock by assigning now.
    dm.Clock = [this] { return now; };
}

void DataModuleTest::TearDown()
{
    DropSharedLang();
    DestroyTdm();
}

QString DataModuleTest::workPath(const QString& name) const { return work.path() + "/" + name; }

void WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray ReadTestFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool TTestInstall::linkPictureConverters() const
{
    QDir build = QFileInfo(QStringLiteral(VELMARIS_PROGRAM)).dir();
    build.cdUp();
    for (const char* tool : {"bmp2ppm", "pnmtoc"}) {
        const QString built = build.filePath(QStringLiteral("tools/bin/") + QLatin1String(tool));
        if (!QFileInfo::exists(built) || !QFile::link(built, bin() + QLatin1String(tool)))
            return false;
    }
    return true;
}
