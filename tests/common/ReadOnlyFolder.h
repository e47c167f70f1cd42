#pragma once
// A folder that cannot be written while a scope lasts, for the tests of
// saving into one. Permissions do not bind the super-user: as root the folder
// is bind-mounted read-only onto itself in a mount namespace of the calling
// thread's own, which the scope leaves again (no other thread or process
// sees the mount); otherwise its write permission is taken away and given
// back.
#include <QString>

class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& folder);
    ~TReadOnlyFolder();
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    // Empty while the folder is read-only; otherwise why it could not be made so.
    const QString& Error() const { return FError; }

private:
    bool mountReadOnly();
    void leaveNamespace();

    QString FFolder;
    bool FAsRoot;
    int FOuterNamespace = -1;  // the thread's mount namespace before (as root)
    int FWorkingFolder = -1;   // the thread's current folder, which leaving resets
    QString FError;
};
