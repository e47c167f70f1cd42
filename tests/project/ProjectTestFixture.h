#pragma once
// A data module with an empty project on an in-memory workspace tree, and
// helpers to open project files through the data module as the IDE does.
#include "TestInstall.h"

#include "project/uDM.h"
#include "project/uItemTreeView.h"
#include "project/uProject.h"

#include <QDir>

class ProjectTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Tdm().InitProject(&tree);
    }

    TProject& project() const { return *Tdm().Project(); }

    // Writes text (UTF-8 with byte-order mark) as a project file and opens it.
    QString openText(const QString& text, const QString& fileName = QStringLiteral("P/P.hxp"))
    {
        const QString path = workPath(fileName);
        WriteTestFile(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        openFile(path);
        return path;
    }

    void openFile(const QString& path)
    {
        Tdm().OpenProject(path);
        project().Refresh();
        project().setIsOpen(true);
    }

    // Closes the project and opens the file again in a fresh one.
    void reopen(const QString& path)
    {
        Tdm().CloseProject();
        Tdm().InitProject(&tree);
        openFile(path);
    }

    TMemoryTreeView tree;  // outlives the project (freed in TearDown)
};

// Wraps elements in the project file's outer elements.
inline QString ProjectXml(const QString& inner, const QString& version = QStringLiteral("1.4"))
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"%1\">\r\n%2\r\n</Project>\r\n</xml>\r\n")
        .arg(version, inner);
}
