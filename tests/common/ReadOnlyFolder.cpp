#include "ReadOnlyFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

TReadOnlyFolder::TReadOnlyFolder(const QString& folder) : FFolder(folder), FAsRoot(geteuid() == 0)
{
    if (FAsRoot) {
        if (!mountReadOnly())
            leaveNamespace();
    } else {
        QFile::setPermissions(FFolder, QFile::ReadOwner | QFile::ExeOwner);
    }
    if (FError.isEmpty() && QFileInfo(FFolder).isWritable())
        FError = QStringLiteral("\"%1\" stays writable").arg(FFolder);
}

TReadOnlyFolder::~TReadOnlyFolder()
{
    if (FAsRoot)
        leaveNamespace();
    else
        QFile::setPermissions(FFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A namespace of the thread's own whose mounts do not propagate back to the
// one it leaves, then the folder bound onto itself and made read-only.
bool TReadOnlyFolder::mountReadOnly()
{
    FWorkingFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FOuterNamespace = open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (FWorkingFolder < 0 || FOuterNamespace < 0) {
        FError = systemError("open");
        return false;
    }
    if (unshare(CLONE_NEWNS) != 0) {
        FError = systemError("unshare(CLONE_NEWNS)");
        close(FOuterNamespace);
        FOuterNamespace = -1;
        return false;
    }
    const QByteArray path = QFile::encodeName(FFolder);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0
        || mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        FError = systemError("mount");
        return false;
    }
    return true;
}

// Back in the namespace of before (its mounts, with the read-only one, go
// with it), in the current folder of before.
void TReadOnlyFolder::leaveNamespace()
{
    if (FOuterNamespace >= 0) {
        if (setns(FOuterNamespace, CLONE_NEWNS) != 0)
            qFatal("cannot return to the mount namespace: %s", std::strerror(errno));
        close(FOuterNamespace);
        FOuterNamespace = -1;
    }
    if (FWorkingFolder >= 0) {
        if (fchdir(FWorkingFolder) != 0)
            qFatal("cannot return to the current folder: %s", std::strerror(errno));
        close(FWorkingFolder);
        FWorkingFolder = -1;
    }
}
