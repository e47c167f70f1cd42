#include "app/uCommandLine.h"

#include "build/uBuild.h"
#include "build/uBuildTerminal.h"
#include "build/uSimulatorBuild.h"
#include "document/uFlexPanel.h"
#include "ladder/uLadderBuilder.h"
#include "ladder/uLadderNode.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uIniObject.h"
#include "project/uItemTreeView.h"
#include "project/uNameCompare.h"
#include "project/uOpenProject.h"
#include "project/uProject.h"
#include "project/uProjectInfo.h"
#include "render/uRender.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"
#include "ui/uMainForm.h"
#include "ui/uSimulatorLauncher.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
bool openProjectArg(const QStringList& args, TMemoryTreeView& tree, TOpenMode mode = omEdit)
{
    if (args.size() != 1) {
        printErr(QStringLiteral("Expected one project file (.hxp)."));
        return false;
    }
    OpenProjectFile(args[0], &tree, mode);
    return true;
}

bool isFrameDocument(const QString& fileName)
{
    return HasExtension(fileName, ".hwd");
}

// Prints what opening a frame document skipped (the format drops it), after
// a first line that says what that means for the command.
void printDropped(const TFlexPanel& panel, const QString& firstLine)
{
    printErr(firstLine);
    for (const QString& note : panel.DroppedContent())
        printErr(QStringLiteral("  ") + note);
}

// True (after saying so) when writing target would lose content that
// opening source skipped.
bool refusesToWrite(const TFlexPanel& panel, const QString& source, const QString& target)
{
    if (!panel.HasDroppedContent())
        return false;
    printDropped(panel, QStringLiteral("\"%1\" is not written: opening \"%2\" skipped content that it would lose:")
                            .arg(target, source));
    return true;
}

// Loads a frame document and saves it back in its own form (text or binary).
int resaveFrameDocument(const QString& fileName)
{
    TFlexPanel panel;
    panel.LoadFromFile(fileName);
    if (refusesToWrite(panel, fileName, fileName))
        return 1;
    panel.SaveToFile(fileName);
    printOut(QStringLiteral("Saved %1\n").arg(fileName));
    return 0;
}

int verbResave(const QStringList& args)
{
    if (args.size() == 1 && isFrameDocument(args[0]))
        return resaveFrameDocument(args[0]);
    THeadlessWorkspace ws;
    if (!openProjectArg(args, ws.tree))
        return 2;
    Tdm().SaveProjectFiles();
    printOut(QStringLiteral("Saved %1\n").arg(Tdm().ProjectName()));
    return 0;
}

// Changes nothing on disk: the project is opened read-only.
int verbProjectInfo(const QStringList& args)
{
    THeadlessWorkspace ws;
    if (!openProjectArg(args, ws.tree, omReadOnly))
        return 2;
    printOut(ProjectSummary(*Tdm().Project()));
    return 0;
}

// Prints the text form of a frame document, whichever form the file has.
int verbHwdText(const QStringList& args)
{
    if (args.size() != 1) {
        printErr(QStringLiteral("Expected one frame document (.hwd)."));
        return 2;
    }
    TFlexPanel panel;
    panel.LoadFromFile(args[0]);
    if (panel.HasDroppedContent())
        printDropped(panel, QStringLiteral("Opening \"%1\" skipped content that the text below lacks:").arg(args[0]));
    panel.SaveAsBinary = false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    panel.SaveToStream(&buffer);
    std::fwrite(buffer.data().constData(), 1, size_t(buffer.data().size()), stdout);
    return 0;
}

// Writes a frame document in the chosen form.
int verbHwdConvert(const QStringList& args)
{
    const bool toBinary = args.value(0) == QLatin1String("--binary");
    if (args.size() != 3 || (!toBinary && args[0] != QLatin1String("--text"))) {
        printErr(QStringLiteral("Usage: velmaris hwd-convert --binary|--text <in.hwd> <out.hwd>"));
        return 2;
    }
    TFlexPanel panel;
    panel.LoadFromFile(args[1]);
    if (refusesToWrite(panel, args[1], args[2]))
        return 1;
    panel.SaveAsBinary = toBinary;
    panel.SaveToFile(args[2]);
    return 0;
}

// Renders the project's frame document into the generated sources of its folder.
int verbRender(const QStringList& args)
{
    THeadlessWorkspace ws;
    if (!openProjectArg(args, ws.tree))
        return 2;
    const QString document = FrameDocumentPath(*Tdm().Project());
    if (document.isEmpty()) {
        printErr(QStringLiteral("The project has no frame document (.hwd)."));
        return 1;
    }
    TFlexPanel panel;
    panel.LoadFromFile(document);
    printOut(QStringLiteral("Rendering ...\n"));
    try {
        RenderProject(MakeRenderContext(Tdm(), &panel), [](int done, int total, const QString&) {
            printOut(QStringLiteral("Rendering ... %1/%2\n").arg(done).arg(total));
        });
    } catch (const Exception& e) {
        printErr(QStringLiteral("Render failed: ") + e.Message());
        return 1;
    }
    printOut(QStringLiteral("Rendered %1\n").arg(QDir::toNativeSeparators(Tdm().ProjectDir())));
    return 0;
}

// Opens the project, loads its frame document and builds it in the mode
// flags, the console and progress on stream. False when the project has no
// frame document (said on standard error) or the build failed.
bool buildProjectArg(const QStringList& args, int flags, std::FILE* stream, TBuildState& state)
{
    THeadlessWorkspace ws;
    if (!openProjectArg(args, ws.tree))
        return false;
    const QString document = FrameDocumentPath(*Tdm().Project());
    if (document.isEmpty()) {
        printErr(QStringLiteral("The project has no frame document (.hwd)."));
        return false;
    }
    TFlexPanel panel;
    panel.LoadFromFile(document);
    TTerminalBuildViews views(stream);
    TBuildContext context = MakeBuildContext(Tdm(), state);
    context.Progress = &views;
    context.Console = &views;
    context.Results = &views;
    const bool batchResult = BuildAndDownload(context, &panel, flags);
    return (flags & bmBatch) ? batchResult : state.BuildSuccess;
}

// Renders and compiles: the console on standard output, then the results
// list as compiler lines (or, with --json, the console on standard error
// and the results as JSON on standard output).
int verbBuild(const QStringList& args)
{
    QStringList project = args;
    const bool json = project.removeAll(QStringLiteral("--json")) > 0;
    if (project.size() != 1) {
        printErr(QStringLiteral("Usage: velmaris build [--json] <project.hxp>"));
        return 2;
    }
    TBuildState state;
    const bool ok = buildProjectArg(project, bmRender | bmCompile, json ? stderr : stdout, state);
    if (json) {
        printOut(ResultsJson(state.Results));
    } else {
        for (const TBuildResult& row : state.Results.Rows)
            printOut(ResultLine(row) + QLatin1Char('\n'));
    }
    return ok ? 0 : 1;
}

// A verb's arguments: one file and, after the option, one value; false when
// they are anything else.
bool fileAndOptionArgs(const QStringList& args, const QLatin1String& option, QString& file, QString& value)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == option && i + 1 < args.size() && value.isEmpty())
            value = args[++i];
        else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            file = args[i];
        else
            return false;
    }
    return !file.isEmpty();
}

// Runs the simulator's program on a script, its output on ours; answers its
// exit code (1 when it crashed).
int runSimulatedScript(const TSimulatorProgram& AProgram, const QString& AScript)
{
    QProcess process;
    process.setProcessEnvironment(AProgram.Environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    std::fflush(stdout);
    process.start(AProgram.Program, {AScript == QLatin1String("-") ? AScript : QFileInfo(AScript).absoluteFilePath()});
    if (!process.waitForStarted() || !process.waitForFinished(-1)) {
        printErr(QStringLiteral("The simulator's program could not run: ") + process.errorString());
        return 1;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        printErr(QStringLiteral("The simulated program crashed."));
        return 1;
    }
    return process.exitCode();
}

// Builds the project for the host and runs it: headless on a script, or in
// the simulator's window until the window closes.
int verbSimulate(const QStringList& args)
{
    QString project, script;
    if (!fileAndOptionArgs(args, QLatin1String("--script"), project, script)) {
        printErr(QStringLiteral("Usage: velmaris simulate [--script <script>] <project.hxp>"));
        return 2;
    }
    TBuildState state;
    if (!buildProjectArg({project}, bmRender | bmSimulate | bmBatch, stdout, state))
        return 1;
    THeadlessWorkspace ws;
    if (!openProjectArg({project}, ws.tree))
        return 2;
    const TSimulatorProgram program = MakeSimulatorProgram(Tdm(), state.TargetName);
    for (const QString& problem : program.Problems)
        printErr(problem);
    if (!script.isEmpty())
        return runSimulatedScript(program, script);
    OpenSimulator(program, Tdm().Project()->ProjectFileName(), state.TargetName);
    return QApplication::exec();
}

// A display that a window can be shown on: X11 or Wayland, or another
// platform than the invisible ones that Qt offers.
bool hasDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return !platform.startsWith(QLatin1String("offscreen")) && !platform.startsWith(QLatin1String("minimal"));
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The simulator's window needs the display: its verb runs without a script.
bool needsWindow(const QString& AVerb, int argc, char** argv)
{
    if (AVerb != QLatin1String("simulate"))
        return false;
    for (int i = 2; i < argc; ++i)
        if (QLatin1String(argv[i]) == QLatin1String("--script"))
            return false;
    return true;
}

// Where the batch build's one-line reports go: ErrBuildFile.txt in the bin
// folder, or beside the user settings when the bin folder is not writable.
QString batchReportFile()
{
    const QString bin = Tdm().BinDir();
    const QString folder = QFileInfo(bin).isWritable() ? bin : QFileInfo(Tdm().UserConfigIni()->FileName()).path();
    return QDir(folder).filePath(QStringLiteral("ErrBuildFile.txt"));
}

void appendBatchReport(const QString& line)
{
    QFile report(batchReportFile());
    if (!report.open(QIODevice::WriteOnly | QIODevice::Append) || report.write((line + "\r\n").toUtf8()) < 0)
        printErr(QStringLiteral("\"%1\" could not be written: %2").arg(report.fileName(), report.errorString()));
}

// The batch build: builds without dialogs and appends "OK: " or "Error: "
// and the project path to the report file.
int verbBatchBuild(const QStringList& args)
{
    if (args.size() != 1) {
        printErr(QStringLiteral("Usage: velmaris batchbuild <project.hxp>"));
        return 2;
    }
    if (!QFileInfo(args[0]).isFile()) {
        printErr(QStringLiteral("File Not Found!, ") + args[0]);
        return 1;
    }
    bool ok = false;
    try {
        TBuildState state;
        ok = buildProjectArg(args, bmRender | bmCompile | bmBatch, stdout, state);
    } catch (const std::exception& e) {
        printErr(QString::fromUtf8(e.what()));
    }
    appendBatchReport((ok ? QStringLiteral("OK: ") : QStringLiteral("Error: ")) + args[0]);
    return ok ? 0 : 1;
}

// Prints the C of one ladder program as the designer's text viewer shows it,
// with the tags (and ladder style) of a project when one is given.
int verbLadder(const QStringList& args)
{
    QString file, project;
    if (!fileAndOptionArgs(args, QLatin1String("--project"), file, project)) {
        printErr(QStringLiteral("Usage: velmaris ladder <file.ldx> [--project <project.hxp>]"));
        return 2;
    }
    file = QFileInfo(file).absoluteFilePath();
    THeadlessWorkspace ws;
    if (!project.isEmpty())
        OpenProjectFile(project, &ws.tree);
    const TLadderContext context = MakeLadderContext(Tdm());
    TLadderList list;
    list.LoadFromFile(file, context.Project);
    TFStrings lines;
    BuildLadder(lines, file, list, context);
    printOut(lines.Text(QStringLiteral("\n")));
    return 0;
}

// A command-line verb: how it is called and what it does, in one line each.
struct TVerb {
    Verb Run;
    const char* Arguments;
    const char* Summary;
};

int verbHelp(const QStringList&);

const std::map<QString, TVerb>& verbs()
{
    static const std::map<QString, TVerb> table = {
        {QStringLiteral("--help"), {verbHelp, "", "Lists the commands and their options."}},
        {QStringLiteral("--version"), {verbVersion, "", "Prints the product name, edition, version and build date."}},
        {QStringLiteral("resave"),
         {verbResave, "<project.hxp>|<frames.hwd>", "Saves a project's files, or a frame document, in their own form."}},
        {QStringLiteral("render"),
         {verbRender, "<project.hxp>", "Generates the panel program's C sources in the project folder."}},
        {QStringLiteral("build"),
         {verbBuild, "[--json] <project.hxp>",
          "Renders and compiles the panel image; lists errors as file:line: type: message (--json: as JSON)."}},
        {QStringLiteral("batchbuild"),
         {verbBatchBuild, "<project.hxp>",
          "Builds without questions and adds \"OK: \" or \"Error: \" and the project to ErrBuildFile.txt."}},
        {QStringLiteral("simulate"),
         {verbSimulate, "[--script <script>] <project.hxp>",
          "Builds the project for this machine and runs it in the simulator; with --script headless, on a script "
          "of touches, forced tags and pictures to write (docs/runner.md)."}},
        {QStringLiteral("ladder"),
         {verbLadder, "<file.ldx> [--project <project.hxp>]", "Prints the C code of a ladder program."}},
        {QStringLiteral("project-info"), {verbProjectInfo, "<project.hxp>", "Summarises a project without changing it."}},
        {QStringLiteral("hwd-text"), {verbHwdText, "<frames.hwd>", "Prints the text form of a frame document."}},
        {QStringLiteral("hwd-convert"),
         {verbHwdConvert, "--binary|--text <in.hwd> <out.hwd>", "Writes a frame document in binary or text form."}},
    };
    return table;
}

int verbHelp(const QStringList&)
{
    QString text = QStringLiteral("Usage: velmaris [<project.hxp>]\n"
                                  "       velmaris <command> [<arguments>]\n\n"
                                  "Without a command the IDE starts, with the project when one is named.\n\n"
                                  "Commands:\n");
    for (const auto& [name, verb] : verbs()) {
        const QString call = (name + QLatin1Char(' ') + QLatin1String(verb.Arguments)).trimmed();
        text += QStringLiteral("  %1\n      %2\n").arg(call, QLatin1String(verb.Summary));
    }
    printOut(text);
    return 0;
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

// Messages of Qt go to standard error as usual, except the note that a
// session without a runtime folder gets a temporary one.
static void quietPlatformNotes(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage)
{
    if (AType == QtWarningMsg && AMessage.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(AType, AContext, AMessage)));
}

// Runs a verb on the arguments after it, with the data module of the
// installation beside the program.
static int runVerbWithData(const Verb& AVerb, int argc, char** argv)
{
    CreateTdm(QCoreApplication::applicationDirPath());
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const int rc = runVerb(AVerb, args);
    DestroyTdm();
    return rc;
}

int VelmarisMain(int argc, char** argv)
{
    RegisterStoredClassNames();
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The batch build's verb is known in any letter case.
    const bool batch = first.compare(QLatin1String("batchbuild"), Qt::CaseInsensitive) == 0;
    const auto verb = verbs().find(batch ? first.toLower() : first);
    if (verb != verbs().end() && needsWindow(verb->first, argc, argv)) {
        if (!hasDisplay()) {
            printErr(QStringLiteral("The simulator's window needs a display; \"velmaris simulate --script <script> "
                                    "<project.hxp>\" runs it without one."));
            return 2;
        }
        QApplication app(argc, argv);
        return runVerbWithData(verb->second.Run, argc, argv);
    }
    if (verb != verbs().end()) {
        // Verbs paint pictures and measure texts (the render's images) without
        // a display; the platform's notes on the session stay off the console.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietPlatformNotes);
        QGuiApplication app(argc, argv);
        return runVerbWithData(verb->second.Run, argc, argv);
    }
    // The IDE takes a project and Qt's own options ("-style Fusion").
    const bool qtOption = first.startsWith(QLatin1Char('-')) && !first.startsWith(QLatin1String("--"));
    if (argc > 1 && !HasExtension(first, ".hxp") && !qtOption) {
        printErr(QStringLiteral("Unknown command \"%1\". \"velmaris --help\" lists the commands.").arg(first));
        return 2;
    }
    QApplication app(argc, argv);
    CreateTdm(QCoreApplication::applicationDirPath());
    int rc = 0;
    {
        TMainForm form(Tdm());
        form.show();
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        form.Start(arguments);
        rc = app.exec();
    }
    DestroyTdm();
    return rc;
}
