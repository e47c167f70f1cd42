#include "uCommandLine.h"

#include "uDM.h"
#include "uErrors.h"
#include "uItemTreeView.h"
#include "uMainForm.h"
#include "uOpenProject.h"
#include "uProject.h"
#include "uProjectInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <map>

namespace {

void printOut(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }
void printErr(const QString& text) { std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr); }

using Verb = std::function<int(const QStringList& args)>;

int verbVersion(const QStringList&)
{
    printOut(Tdm().ApplicationTitle() + QLatin1Char('\n'));
    return 0;
}

// The workspace tree of a headless run; the project is closed before the tree goes.
struct THeadlessWorkspace {
    TMemoryTreeView tree;
    ~THeadlessWorkspace() { Tdm().CloseProject(); }
};

// Opens the project named by the only argument as the main window would.
bool openProjectArg(const QStringList& args, TMemoryTreeView& tree)
{
    if (args.size() != 1) {
        printErr(QStringLiteral("Expected one project file (.hxp)."));
        return false;
    }
    OpenProjectFile(args[0], &tree);
    return true;
}

int verbResave(const QStringList& args)
{
    THeadlessWorkspace ws;
    if (!openProjectArg(args, ws.tree))
        return 2;
    Tdm().SaveProjectFiles();
    printOut(QStringLiteral("Saved %1\n").arg(Tdm().ProjectName()));
    return 0;
}

int verbProjectInfo(const QStringList& args)
{
    THeadlessWorkspace ws;
    if (!openProjectArg(args, ws.tree))
        return 2;
    printOut(ProjectSummary(*Tdm().Project()));
    return 0;
}

const std::map<QString, Verb>& verbs()
{
    static const std::map<QString, Verb> table = {
        {QStringLiteral("--version"), verbVersion},
        {QStringLiteral("resave"), verbResave},
        {QStringLiteral("project-info"), verbProjectInfo},
    };
    return table;
}

int runVerb(const Verb& verb, const QStringList& args)
{
    try {
        return verb(args);
    } catch (const Exception& e) {
        printErr(e.Message());
    } catch (const std::exception& e) {
        printErr(QString::fromUtf8(e.what()));
    }
    return 1;
}

}

int VelmarisMain(int argc, char** argv)
{
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto verb = verbs().find(first);
    if (verb != verbs().end()) {
        QCoreApplication app(argc, argv);
        CreateTdm(QCoreApplication::applicationDirPath());
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        const int rc = runVerb(verb->second, args);
        DestroyTdm();
        return rc;
    }
    if (argc > 1 && !first.endsWith(QLatin1String(".hxp"), Qt::CaseInsensitive)) {
        printErr(QStringLiteral("Unknown command \"%1\".").arg(first));
        return 2;
    }
    QApplication app(argc, argv);
    CreateTdm(QCoreApplication::applicationDirPath());
    int rc = 0;
    {
        TMainForm form;
        form.show();
        if (argc > 1)
            form.OpenProject(first);
        rc = app.exec();
    }
    DestroyTdm();
    return rc;
}
