#pragma once
// The build driver: the one procedure behind every Run command. It checks the
// panel's network settings, compiles the ladder programs, renders the frame
// document, runs make in the project folder, judges its output, wraps the
// image of models that keep their pictures in an external flash, and ends
// where the download would begin.
#include "build/uBuildOutput.h"

#include <QString>
#include <QStringList>
#include <functional>

class IBuildConsole;
class IBuildProgress;
class IDownloadProgress;
class IBuildResultsView;
class IUserDialogs;
class TDataModule;
class TFlexPanel;
class TLang;
class TQV;

// Mode flags of a build (bits of one integer).
enum TBuildMode : int {
    bmRender = 1,    // regenerate all C sources
    bmCompile = 2,   // run make and judge the result
    bmDownload = 4,  // send the image to the panel
    bmBatch = 8,     // report success as the result, stop after compiling, no messages
    bmSimulate = 16, // compile for the host: the simulator's program (uSimulatorBuild.h)
};

// What the driver keeps for the rest of the program run.
struct TBuildState {
    QString TargetName;      // the image is <target>.bin or <target>.bix
    bool BuildSuccess = false;
    TBuildResults Results;   // the judged output of the last compile
    QStringList Console;     // the console lines of the last run
};

// The inputs of a build besides the document and the mode: the installation,
// the open project and the settings (the data module, read, never changed
// except for the project's font-warning flag), where messages, progress,
// console lines and results go, and the state the driver keeps.
struct TBuildContext {
    const TDataModule* Data = nullptr;
    IUserDialogs* Dialogs = nullptr;
    IBuildProgress* Progress = nullptr;
    IBuildConsole* Console = nullptr;
    IBuildResultsView* Results = nullptr;
    const TLang* Lang = nullptr;  // the language of the messages; none: their identifiers
    TBuildState* State = nullptr;
    // Parallel jobs of make; 0: the number of processors.
    int Jobs = 0;
    // The image size report of a wrapped image: the lines it adds to the
    // console after a successful build (none: the report of both flashes).
    std::function<QStringList()> SizeReport;
    // The download's progress window with its Cancel button (none: the
    // progress above, without a way to cancel).
    IDownloadProgress* DownloadProgress = nullptr;
    // The macro table the download command is expanded with.
    TQV* Macros = nullptr;
    // This computer's addresses for the download's host check (none: those
    // of its network interfaces).
    std::function<QStringList()> HostAddresses;
    // Whether the notice of the automatic USB mode was shown in this program
    // run (none: it is shown every time).
    bool* AutoUSBNoticeShown = nullptr;
};

// A context on the data module's installation and project, with its dialogs
// and the current language; the caller adds the progress, console and results.
TBuildContext MakeBuildContext(const TDataModule& AData, TBuildState& AState);

// Builds the document's project in the given mode (TBuildMode bits).
// imageFile is empty except for the download of a user's image file.
// Answers true only in batch mode and only when the build succeeded; the
// state's BuildSuccess tells any caller how the compile went.
bool BuildAndDownload(const TBuildContext& AContext, TFlexPanel* ADocument, int AFlags,
                      const QString& AImageFile = QString());

// The PATH that the tools of a build see: the installation's bin, msys/bin
// and gcc/bin in front of the PATH the program found at start-up.
QString BuildToolPath(const TDataModule& AData);

// The status text and the warning of a build, as the IDE shows them.
extern const QString BuildSuccessText;
extern const QString BuildFailureText;
