#include "build/uBuild.h"

#include "build/CapExec.h"
#include "build/uBuildViews.h"
#include "build/uDownload.h"
#include "build/uImageSize.h"
#include "build/uSimulatorBuild.h"
#include "document/uFlexPanel.h"
#include "ladder/uLadderBuilder.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uPadDriver.h"
#include "project/uProject.h"
#include "project/uQQ.h"
#include "project/uUserDialogs.h"
#include "render/uRender.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"
#include "render/uRenderVector.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

const QString BuildSuccessText = QStringLiteral("Congratulation! Velmaris of Tolvek builds successfully.");
const QString BuildFailureText = QStringLiteral("Build or Compile Error: Please check the error message!");

namespace {

const QString MakeTool = QStringLiteral("make");
const QString WrapTool = QStringLiteral("zapwrap");

// Shows the progress for the length of a build and hides it on every way out.
class TProgressShown {
public:
    explicit TProgressShown(IBuildProgress& AProgress) : FProgress(AProgress) { FProgress.showProgress(); }
    ~TProgressShown() { FProgress.hideProgress(); }
    TProgressShown(const TProgressShown&) = delete;
    TProgressShown& operator=(const TProgressShown&) = delete;

private:
    IBuildProgress& FProgress;
};

const QString SerialDownloadWarning =
    QStringLiteral("***Warning***\r\rMake sure the RS-485 bus has no other devices online,\r"
                   "else these devices may malfunction or fail the downloading procedure.\r\rPress OK to continue...");

// The download's progress on the build's progress (a status-bar bar or a
// terminal): captions and bar, no Cancel.
class TBarDownloadProgress : public IDownloadProgress {
public:
    TBarDownloadProgress(IBuildProgress& AProgress, TProgressTexts ATexts)
        : FProgress(AProgress), FTexts(std::move(ATexts))
    {
    }
    void showDownload(const QString& ACaption) override
    {
        FPosition = 0;
        FProgress.setCaption(ACaption);
    }
    void hideDownload() override {}
    bool showProgressText(const QString& AText) override
    {
        const TProgressUpdate update = ParseProgress(AText, FTexts, FPosition);
        if (update.Caption)
            FProgress.setCaption(*update.Caption);
        if (update.Gauge)
            FProgress.setPosition(update.Gauge->first, update.Gauge->second);
        return true;
    }
    bool cancelled() const override { return false; }
    void idle() override { FProgress.idle(); }

private:
    IBuildProgress& FProgress;
    TProgressTexts FTexts;
    int FPosition = 0;
};

// Shows the download's progress and hides it on every way out.
class TDownloadShown {
public:
    TDownloadShown(IDownloadProgress& AProgress, const QString& ACaption) : FProgress(AProgress)
    {
        FProgress.showDownload(ACaption);
    }
    ~TDownloadShown() { FProgress.hideDownload(); }
    TDownloadShown(const TDownloadShown&) = delete;
    TDownloadShown& operator=(const TDownloadShown&) = delete;

private:
    IDownloadProgress& FProgress;
};

// Message boxes break lines at LF: the tools' and the advice's CRs become LFs.
QString messageText(QString AText)
{
    return AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// A file as a build leaves it: a rewrite changes its time or its size.
struct TFileState {
    bool Exists = false;
    QDateTime Modified;
    qint64 Size = -1;
    bool operator==(const TFileState&) const = default;
};

TFileState fileState(const QString& APath)
{
    const QFileInfo info(APath);
    if (!info.exists())
        return {};
    return {true, info.lastModified(), info.size()};
}

// True when the panel's run-time addresses are set or not needed: a model
// without Ethernet, DHCP, or a static address with mask and gateway.
bool networkSettingsComplete(const TRenderContext& ARender)
{
    if (!ARender.Profile.Interfaces.contains(QStringLiteral("TCPIP")))
        return true;
    const TRenderOptions& o = ARender.Options;
    return o.DHCP != 0 || !(o.IPAddress.isEmpty() || o.NetMask.isEmpty() || o.Gateway.isEmpty());
}

// One run of BuildAndDownload.
class TBuildRun {
public:
    TBuildRun(const TBuildContext& AContext, TFlexPanel& ADocument, int AFlags)
        : FContext(AContext), FData(*AContext.Data), FDocument(ADocument), FFlags(AFlags),
          FProjectDir(FData.ProjectDir()), FToolPath(BuildToolPath(FData))
    {
    }

    bool Run(const QString& AImageFile);

private:
    bool has(int AFlag) const { return (FFlags & AFlag) != 0; }
    bool batch() const { return has(bmBatch); }
    QString text(const QString& AIdent) const { return FContext.Lang ? FContext.Lang->LangStr(AIdent) : AIdent; }
    QString projectFile(const QString& AName) const { return FProjectDir + AName; }
    QString imageFile(const QString& AExtension) const { return projectFile(state().TargetName + AExtension); }
    TBuildState& state() const { return *FContext.State; }
    IBuildProgress& progress() const { return *FContext.Progress; }

    void addLine(const QString& ALine);
    void checkNetwork();
    void generateLadderSources();
    void prepareFolder();
    void render();
    void listEbFontUses();
    void compile();
    void compileForHost();
    int jobs() const;
    TConsoleOptions toolOptions() const;
    QString runTool(const QString& ATool, const QStringList& AParameters, const TOutputCollector::TCallback& AHandler);
    bool makeLine(const QString& ALine);
    void judge();
    void dropImagesOfFailedBuild(const TFileState& ABin, const TFileState& ABix);
    void wrapPictures();
    void wrapFailed(const QString& AReason);
    QStringList sizeReport() const;
    void removeProjectFiles(const QStringList& ANames) const;
    bool reportCompile();
    void download(const QString& AImageFile);
    void switchToUSBMode(IDownloadProgress& AWindow, const TDownloadSettings& ASettings);
    bool runDownloadTool(IDownloadProgress& AWindow, const TDownloadCommand& ACommand, const QString& AFolder,
                         const TDownloadSettings& ASettings);
    void pause(IDownloadProgress& AWindow, int AMilliseconds) const;

    const TBuildContext& FContext;
    const TDataModule& FData;
    TFlexPanel& FDocument;
    const int FFlags;
    const QString FProjectDir;
    const QString FToolPath;
    int FFrames = 0;    // the compile budget: the number of frames
    int FCompiled = 0;  // the sources compiled so far
};

void TBuildRun::addLine(const QString& ALine)
{
    state().Console << ALine;
    FContext.Console->addLine(ALine);
}

// A static address that is not complete is asked for first; the build goes
// on whatever the answer.
void TBuildRun::checkNetwork()
{
    if (!networkSettingsComplete(MakeRenderContext(FData, &FDocument)))
        FContext.Dialogs->openSetupDevice();
}

void TBuildRun::generateLadderSources()
{
    TLadderContext ladder = MakeLadderContext(FData);
    ladder.Dialogs = FContext.Dialogs;
    ladder.Lang = FContext.Lang;
    GenerateLadderSources(ladder);
}

void TBuildRun::prepareFolder()
{
    state().TargetName = TargetName(*FData.Project());
    QDir().mkpath(FProjectDir);
    FContext.Dialogs->statusText(2, QString());
    FFrames = int(FrameList(FDocument).size());
}

void TBuildRun::render()
{
    listEbFontUses();
    progress().setCaption(QStringLiteral("Rendering ..."));
    TQV macros;
    RenderProject(MakeRenderContext(FData, &FDocument, macros), [this](int ADone, int ATotal, const QString&) {
        progress().setPosition(ADone, ATotal);
        progress().idle();
    });
}

// Every widget that uses the panel maker's extended-bitmap font is listed on
// every render; the box that asks to install the font shows once per project.
void TBuildRun::listEbFontUses()
{
    const std::vector<TEbFontUse> uses = EbFontUses(FDocument);
    for (const TEbFontUse& use : uses)
        addLine(QStringLiteral("%1: %2 uses ebFont").arg(use.Frame, use.Widget));
    if (uses.empty())
        return;
    const QString message = text(QStringLiteral("Misc.MsgInstallebFont"));
    addLine(message);
    addLine(QString());
    TProject& project = *FData.Project();
    if (!project.ebFontWarning) {
        project.ebFontWarning = true;
        FContext.Dialogs->information(message);
    }
}

// Parallel jobs of make: the context's, or the number of processors.
int TBuildRun::jobs() const
{
    return FContext.Jobs > 0 ? FContext.Jobs : std::max(1, QThread::idealThreadCount());
}

// The build's tools see the installation's tool folders and keep the progress alive.
TConsoleOptions TBuildRun::toolOptions() const
{
    TConsoleOptions options;
    options.Path = FToolPath;
    options.OnIdle = [this] { progress().idle(); };
    return options;
}

QString TBuildRun::runTool(const QString& ATool, const QStringList& AParameters,
                           const TOutputCollector::TCallback& AHandler)
{
    return RunAndCollect(ATool, AParameters, FProjectDir, AHandler, toolOptions());
}

// A line of make: on the console, and a compile line moves the progress on.
bool TBuildRun::makeLine(const QString& ALine)
{
    static const QRegularExpression compileLine(QStringLiteral("CC\\s+(.+).c"));
    addLine(ALine);
    if (const QRegularExpressionMatch m = compileLine.match(ALine); m.hasMatch()) {
        const int budget = FFrames + 6;
        FCompiled = std::min(FCompiled + 1, budget);
        progress().setCaption(QStringLiteral("%1 compiling...").arg(m.captured(1)));
        progress().setPosition(FCompiled, budget);
    }
    progress().idle();
    return false;
}

void TBuildRun::compile()
{
    progress().setCaption(QStringLiteral("Building ..."));
    const TFileState bin = fileState(imageFile(QStringLiteral(".bin")));
    const TFileState bix = fileState(imageFile(QStringLiteral(".bix")));
    // Parallel jobs write whole lines: the console and the judge read them as make alone would.
    runTool(MakeTool, {QStringLiteral("-j%1").arg(jobs()), QStringLiteral("--output-sync=line")},
            [this](TOutputCollector&, const QString& ALine) { return makeLine(ALine); });
    progress().setPosition(100, 100);
    judge();
    if (FData.PadDriver()->DriverIni()->ReadInteger(QStringLiteral("System"), QStringLiteral("BIX"), 0) == 2)
        wrapPictures();
    if (!state().BuildSuccess)
        dropImagesOfFailedBuild(bin, bix);
    FContext.Results->showResults(state().Results);
}

// The simulator's program: the judged output lists the errors, make's exit
// code and the program tell the success.
void TBuildRun::compileForHost()
{
    progress().setCaption(QStringLiteral("Building for the simulator ..."));
    const QString folder = SimulatorFolder(FProjectDir);
    const QString program = SimulatorProgram(FProjectDir, state().TargetName);
    QDir().mkpath(folder);
    TOutputCollector collector([this](TOutputCollector&, const QString& ALine) { return makeLine(ALine); });
    const int exitCode = RunConsoleCommand(MakeTool, SimulatorMakeArguments(FData.RootDir(), jobs()), folder,
                                           collector.Handler(), toolOptions());
    progress().setPosition(100, 100);
    judge();
    state().BuildSuccess = exitCode == 0 && QFileInfo(program).isExecutable();
    state().Results.Success = state().BuildSuccess;
    FContext.Results->showResults(state().Results);
}

void TBuildRun::judge()
{
    const bool showWarnings =
        FData.SystemIni()->ReadBool(QStringLiteral("System"), QStringLiteral("CompileShowWarning"), true);
    JudgeBuildOutput(state().Console.join(QStringLiteral("\r\n")), state().Results, showWarnings);
    state().BuildSuccess = state().Results.Success;
}

// An image that a failed build wrote (or half wrote) is never left to look
// like the result of the build: it goes; an image the build did not touch
// stays as the last good build left it.
void TBuildRun::dropImagesOfFailedBuild(const TFileState& ABin, const TFileState& ABix)
{
    for (const auto& [extension, before] : {std::pair{QStringLiteral(".bin"), ABin}, {QStringLiteral(".bix"), ABix}})
        if (!(fileState(imageFile(extension)) == before))
            QFile::remove(imageFile(extension));
}

// Models with an external flash: the pictures (imgd.bin) are wrapped into
// the image together with the program, then the size is reported.
void TBuildRun::wrapPictures()
{
    removeProjectFiles({QStringLiteral("imgd"), QStringLiteral("imgd.ld"), QStringLiteral("imgd.bin")});
    if (state().BuildSuccess) {
        const auto toConsole = [this](TOutputCollector&, const QString& ALine) {
            addLine(ALine);
            progress().idle();
            return false;
        };
        runTool(MakeTool, {QStringLiteral("imgdbin")}, toConsole);
        // The program-only image of make goes first: a wrap that fails leaves no image behind.
        const QString bix = imageFile(QStringLiteral(".bix"));
        QFile::remove(bix);
        runTool(WrapTool, {state().TargetName + QStringLiteral(".bin"), state().TargetName + QStringLiteral(".bix"),
                           QStringLiteral("5")},
                toConsole);
        if (!QFileInfo::exists(bix))
            wrapFailed(QStringLiteral("the image was not wrapped with its pictures (imgd.bin)"));
        else
            for (const QString& line : sizeReport())
                addLine(line);
    }
    removeProjectFiles({QStringLiteral("imgd"), QStringLiteral("imgd.ld")});
}

// The context's report when it brings one, else how much of each flash the
// wrapped image takes.
QStringList TBuildRun::sizeReport() const
{
    if (FContext.SizeReport)
        return FContext.SizeReport();
    TQV macros;
    return ImageSizeReport(ReadImageSizes(MakeRenderContext(FData, &FDocument, macros), state().TargetName));
}

void TBuildRun::wrapFailed(const QString& AReason)
{
    state().BuildSuccess = false;
    state().Results.Success = false;
    state().Results.Errors++;
    state().Results.Rows.push_back({QString(), QStringLiteral("error"), state().TargetName + QStringLiteral(".bix"), AReason});
}

void TBuildRun::removeProjectFiles(const QStringList& ANames) const
{
    for (const QString& name : ANames)
        QFile::remove(projectFile(name));
}

// The end of a compile as the user sees it; false when the build stops here.
bool TBuildRun::reportCompile()
{
    if (batch())
        return false;
    if (!state().BuildSuccess) {
        progress().hideProgress();
        FContext.Results->showPage(TResultsPage::Errors);
        FContext.Dialogs->warning(BuildFailureText);
        return false;
    }
    FContext.Dialogs->statusText(2, BuildSuccessText);
    FContext.Results->showPage(TResultsPage::Output);
    return true;
}

// The image goes to the panel through the download tool of the profile (or
// the USB tool); the progress window reads the tool's output and its Cancel
// ends the tool.
void TBuildRun::download(const QString& AImageFile)
{
    addLine(QString());
    const TDownloadSettings settings = ReadDownloadSettings(FData, state().TargetName);
    const TDownloadEnvironment environment{FContext.Macros ? FContext.Macros : &GlobalQV(), FContext.Dialogs,
                                           FContext.HostAddresses};
    const TDownloadCommand command = BuildDownloadCommand(settings, environment, AImageFile);
    const QString caption = QStringLiteral("Download in progress ...");
    // The build's own progress tells of the download too, not of the last compile.
    progress().setCaption(caption);
    TBarDownloadProgress bar(progress(), ReadProgressTexts(FContext.Lang));
    IDownloadProgress& window = FContext.DownloadProgress ? *FContext.DownloadProgress : bar;
    TDownloadShown shown(window, caption);
    FContext.Results->showPage(TResultsPage::Output);
    if (settings.Interface == diSerial
        && FContext.Dialogs->question(messageText(SerialDownloadWarning)) != TDialogAnswer::Yes)
        return;
    if (settings.Interface == diUSB && FData.AutoUSBMode())
        switchToUSBMode(window, settings);
    if (window.cancelled())
        return;
    const QString folder = AImageFile.isEmpty() ? FProjectDir : QFileInfo(AImageFile).absolutePath();
    runDownloadTool(window, command, folder, settings);
}

// The panel goes to its USB download mode first, and has two seconds to get there.
void TBuildRun::switchToUSBMode(IDownloadProgress& AWindow, const TDownloadSettings& ASettings)
{
    if (!FContext.AutoUSBNoticeShown || !*FContext.AutoUSBNoticeShown) {
        if (FContext.AutoUSBNoticeShown)
            *FContext.AutoUSBNoticeShown = true;
        FContext.Dialogs->information(text(QStringLiteral("Main.MsgAutoUSBMode3")));
    }
    if (runDownloadTool(AWindow, SplitCommandLine(QStringLiteral("dfuprog.exe -m")), FProjectDir, ASettings))
        pause(AWindow, 2000);
}

// Runs one tool to its end or to the user's Cancel; false after a Cancel.
bool TBuildRun::runDownloadTool(IDownloadProgress& AWindow, const TDownloadCommand& ACommand, const QString& AFolder,
                                const TDownloadSettings& ASettings)
{
    const bool switching = ASettings.Interface == diUSB && ACommand.Text().contains(QStringLiteral("-m"));
    TDownloadOutput output(ASettings.Interface, ASettings.HasSabrix8, switching, state().Console);
    TDownloadSinks sinks;
    sinks.Console = [this](int AFrom, const QStringList& ALines) {
        state().Console = state().Console.mid(0, AFrom) + ALines;
        FContext.Console->setLines(AFrom, ALines);
    };
    sinks.Message = [this](const QString& AText) { FContext.Dialogs->error(messageText(AText), QStringLiteral("ERROR")); };
    sinks.Progress = [&AWindow](const QString& AText) { AWindow.showProgressText(AText); };
    sinks.Clock = FData.Clock;
    TZapload run(ACommand, AFolder, FToolPath, output, sinks);
    while (!run.Finished()) {
        AWindow.idle();
        if (AWindow.cancelled()) {
            run.Terminate();
            return false;
        }
        run.Poll(10);
    }
    return !AWindow.cancelled();
}

void TBuildRun::pause(IDownloadProgress& AWindow, int AMilliseconds) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < AMilliseconds && !AWindow.cancelled()) {
        AWindow.idle();
        QThread::msleep(10);
    }
}

bool TBuildRun::Run(const QString& AImageFile)
{
    checkNetwork();
    if (has(bmRender))
        generateLadderSources();
    prepareFolder();
    TProgressShown shown(progress());
    if (has(bmRender))
        render();
    if (has(bmSimulate)) {
        compileForHost();
        reportCompile();
        return batch() && state().BuildSuccess;
    }
    if (has(bmCompile)) {
        compile();
        if (!reportCompile())
            return batch() && state().BuildSuccess;
    }
    if (has(bmDownload) && !batch())
        download(AImageFile);
    return false;
}

} // namespace

QString BuildToolPath(const TDataModule& AData)
{
    const QString root = AData.RootDir();
    return QStringList{root + QStringLiteral("bin"), root + QStringLiteral("msys") + QDir::separator() + QStringLiteral("bin"),
                       root + QStringLiteral("gcc") + QDir::separator() + QStringLiteral("bin"), AData.EnvPath()}
        .join(QDir::listSeparator());
}

TBuildContext MakeBuildContext(const TDataModule& AData, TBuildState& AState)
{
    TBuildContext context;
    context.Data = &AData;
    context.Dialogs = &AData.Dialogs();
    context.Lang = &SharedLang();
    context.State = &AState;
    context.Macros = &GlobalQV();
    return context;
}

bool BuildAndDownload(const TBuildContext& AContext, TFlexPanel* ADocument, int AFlags, const QString& AImageFile)
{
    AContext.State->Console.clear();
    AContext.State->Results.clear();
    AContext.State->BuildSuccess = false;
    AContext.Results->clearResults();
    AContext.Console->clearConsole();
    if (!ADocument || !AContext.Data->Project())
        return false;
    TBuildRun run(AContext, *ADocument, AFlags);
    try {
        return run.Run(AImageFile);
    } catch (const Exception& e) {
        // A render or a ladder program that cannot be generated: nothing is compiled.
        AContext.State->BuildSuccess = false;
        AContext.State->Console << e.Message();
        AContext.Console->addLine(e.Message());
        if (!(AFlags & bmBatch))
            AContext.Dialogs->error(e.Message());
        return false;
    }
}
