#include "uCommandLine.h"

#include "uDM.h"
#include "uErrors.h"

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

const std::map<QString, Verb>& verbs()
{
    static const std::map<QString, Verb> table = {
        {QStringLiteral("--version"), verbVersion},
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
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        CreateTdm(QCoreApplication::applicationDirPath());
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        const int rc = runVerb(verb->second, args);
        DestroyTdm();
        return rc;
    }
    if (first.startsWith(QLatin1String("--")) || (argc > 1 && !first.endsWith(QLatin1String(".hxp"), Qt::CaseInsensitive)
                                                  && first != QLatin1String("batchbuild"))) {
        printErr(QStringLiteral("Unknown command \"%1\".").arg(first));
        return 2;
    }
    QApplication app(argc, argv);
    CreateTdm(QCoreApplication::applicationDirPath());
    printErr(QStringLiteral("The IDE window is not available in this build yet."));
    DestroyTdm();
    return 1;
}
