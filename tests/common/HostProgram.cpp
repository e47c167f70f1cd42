/*
 * Builds a host program from a project folder's C sources with the gcc found on the PATH, and
 * keeps objects and the program that are newer than their inputs and were made with the same
 * flags. BuildHostProgram takes a lock file beside the program and compiles each .c in name order
 * into an object beside the program. It then records the flags in a .flags file and links the
 * objects with the kit's runner and library. The helpers compare modification times and the flags
 * file, and Failure turns a run into an empty text on success, or the command and its output.
 */
#include "HostProgram.h"

#include "ProgramRun.h"
#include "TestInstall.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

THostKit THostKit::Installed(const QString& root)
{
    // The kit's headers come from root/include, and its library and runner object from
    // root/lib/host.
    return {{root + QStringLiteral("/include")}, root + QStringLiteral("/lib/host/libvelmaris_kit.a"),
            root + QStringLiteral("/lib/host/velmaris_runner.o")};
}

namespace {

QString Failure(const QString& program, const QStringList& arguments, const TProgramRun& run)
{
    // Only a normal exit with code 0 counts as success; a timeout or a signal gives the command
    // line followed by whatever output was captured.
    if (run.Finished && run.ExitCode == 0)
        return {};
    return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral("\n") + run.Text();
}

QDateTime Newest(const QStringList& files)
{
    // Starts invalid so that the first file's time is taken; an empty list answers an invalid
    // time.
    QDateTime newest;
    for (const QString& file : files)
        if (const QDateTime time = QFileInfo(file).lastModified(); !newest.isValid() || time > newest)
            newest = time;
    return newest;
}

QStringList FilesIn(const QString& folder, const QString& pattern)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({pattern}, QDir::Files))
        files << dir.filePath(name);
    return files;
}

bool UpToDate(const QString& output, const QStringList& inputs)
{
    const QFileInfo info(output);
    // The output must exist and be no older than its newest input; equal times count as up to
    // date.
    return info.exists() && info.lastModified() >= Newest(inputs);
}

// The flags of the last build beside the program: objects of other flags are stale.
QString FlagsFile(const QString& program) { return program + QStringLiteral(".flags"); }

bool SameFlags(const QString& program, const QStringList& flags)
{
    QFile file(FlagsFile(program));
    // The flags are compared as one text joined by line feeds; a missing or unreadable file counts
    // as different, so every object is compiled again.
    return file.open(QIODevice::ReadOnly) && file.readAll() == flags.join(QLatin1Char('\n')).toUtf8();
}

void KeepFlags(const QString& program, const QStringList& flags)
{
    QFile file(FlagsFile(program));
    if (file.open(QIODevice::WriteOnly))
        file.write(flags.join(QLatin1Char('\n')).toUtf8());
}

} // namespace

QString BuildHostProgram(const QString& folder, const THostKit& kit, const QString& program, const QStringList& extraFlags)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    const QDir source(folder);
    const QDir out = QFileInfo(program).absoluteDir();
    QLockFile lock(program + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!out.exists() && !QDir().mkpath(out.absolutePath()))
        return QStringLiteral("cannot make ") + out.absolutePath();
    // Blocks while another process builds the same program; the QLockFile releases the lock when
    // it goes out of scope at any return.
    if (!lock.lock())
        return QStringLiteral("cannot lock %1 (error %2)").arg(program).arg(int(lock.error()));
    // The project's main.c becomes hmi_ProjectMain, which the runner's main calls.
    QStringList compileFlags = {"-std=gnu11", "-g", "-O1", "-Wall", "-Dmain=hmi_ProjectMain", "-I" + source.absolutePath()};
    QStringList headers = FilesIn(folder, QStringLiteral("*.h"));
    for (const QString& include : kit.includeDirs) {
        compileFlags << "-I" + include;
        headers << FilesIn(include, QStringLiteral("*.h"));
    }
    compileFlags << extraFlags;
    const bool sameFlags = SameFlags(program, compileFlags);
    QStringList objects;
    for (const QString& name : source.entryList({QStringLiteral("*.c")}, QDir::Files, QDir::Name)) {
        objects << out.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".o"));
        // An object is kept only when the flags are unchanged and it is no older than its source
        // and every header of the folder and of the kit's include folders; a changed header makes
        // every object compile again.
        if (sameFlags && UpToDate(objects.last(), headers + QStringList{source.filePath(name)}))
            continue;
        // With the record gone, a compile that fails here leaves no flags file, so the next build
        // compiles everything instead of trusting objects made with different flags.
        QFile::remove(FlagsFile(program));
        const QStringList arguments = compileFlags + QStringList{"-c", source.filePath(name), "-o", objects.last()};
        if (const QString failed = Failure(gcc, arguments, RunProgram(gcc, arguments, folder)); !failed.isEmpty())
            return failed;
    }
    // Written only after every object is current with these flags.
    KeepFlags(program, compileFlags);
    // Any object compiled just now is newer than the program, so the link runs again.
    if (UpToDate(program, objects + QStringList{kit.library, kit.runner}))
        return {};
    // -rdynamic: the runner finds the tags' names in the dynamic symbol table.
    const QStringList arguments = objects + QStringList{kit.runner, kit.library, "-rdynamic", "-lm", "-o", program} + HostLinkFlags();
    const QString failed = Failure(gcc, arguments, RunProgram(gcc, arguments, out.absolutePath()));
    // A failed link removes the program, so that its leftover output is not taken as up to date
    // next time.
    if (!failed.isEmpty())
        QFile::remove(program);
    return failed;
}
