#pragma once
// The download step: the command line of the download tool, the runner that
// starts it, and the reading of its output (console, progress, messages with
// advice). The parts that read text are plain objects, fed chunks of output
// and a clock, so that recorded tool output drives them without a tool.
#include "project/uConsts.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class IUserDialogs;
class TDataModule;
class TIniObject;
class TLang;
class TPadDriver;
class TQV;

// ---------------------------------------------------------------- command

// Everything the command line is made of, read from the settings.
struct TDownloadSettings {
    TDownloadInterface Interface = diEthernet;
    bool DualInterface = false;   // the model has two download interfaces
    bool HasSabrix8 = false;      // the model carries the firmware operating system
    QString Template;             // the profile's DownloadCommand (or the default)
    int Bix = 0;                  // the profile's BIX: 1 or more, the image is <target>.bix
    QString DownloadIP;           // the panel's address for downloading
    QString MAC;                  // the panel's MAC address
    QString Ethernet;             // this computer's address used for the download
    int Port = 1;                 // serial port number
    QString TargetName;           // the image is <target>.bin or <target>.bix
};

extern const QString DefaultDownloadTemplate;
extern const QString DualInterfaceUSBTemplate;

// The current download interface: the profile's, except that a model with two
// interfaces downloads by USB when the project's DL_SEL is 1.
TDownloadInterface CurrentDownloadInterface(const TPadDriver& APad, const TIniObject* AProjectIni);

// The settings of the open project's download (user settings, project
// settings falling back to the user's, profile, the program's own INI file).
TDownloadSettings ReadDownloadSettings(const TDataModule& AData, const QString& ATargetName);

// A tool's command: the program and its arguments. Text() is the command
// line as the console shows it.
struct TDownloadCommand {
    QString Program;
    QStringList Arguments;
    bool isEmpty() const { return Program.isEmpty(); }
    QString Text() const;
};

// Where the command builder reports and what it compares with.
struct TDownloadEnvironment {
    TQV* Macros = nullptr;          // the macro table, pushed and restored
    IUserDialogs* Dialogs = nullptr;
    // This computer's own addresses; empty function: those of its interfaces.
    std::function<QStringList()> HostAddresses;
};

// This computer's IPv4 and IPv6 addresses.
QStringList LocalHostAddresses();

// The download command for the image file (empty: the project's image). The
// template is split into arguments first and every argument expanded on its
// own, so that no value adds an argument. Ethernet: a host address that is
// not this computer's gives a warning, opens the setup dialog and an empty
// command.
TDownloadCommand BuildDownloadCommand(const TDownloadSettings& ASettings, const TDownloadEnvironment& AEnv,
                                      const QString& AImageFile = QString());

// The warning of a host address that is not this computer's.
QString InvalidHostText(const QString& AHost);

// A command line split into program and arguments: blanks separate, double
// quotes group, no shell. The program loses a ".exe" ending: the tools are
// installed under their plain names.
TDownloadCommand SplitCommandLine(const QString& ALine);

// ---------------------------------------------------------------- progress

// The progress window's reading of tool output.
struct TProgressTexts {
    QString ResendMagicPacket = QStringLiteral("Resend Magic Packet %d times");
    QString ResendTFTPPacket = QStringLiteral("Resend TFTP packet %d times");
    QString Downloading = QStringLiteral("Downloading ...");
};

// The texts of the language (none: the English defaults above).
TProgressTexts ReadProgressTexts(const TLang* ALang);

struct TProgressUpdate {
    std::optional<QString> Caption;
    std::optional<std::pair<int, int>> Gauge;  // done, total
};

// What a chunk of output changes in the progress window. APosition is the
// gauge's last position from a count: a count never moves it backwards.
TProgressUpdate ParseProgress(const QString& AText, const TProgressTexts& ATexts, int& APosition);

// ---------------------------------------------------------------- output

// The message box text for an output line that reports an error or failure.
QString DownloadErrorText(const QString& ALine, TDownloadInterface AInterface, bool AHasSabrix8);

// What one chunk of output brings.
struct TDownloadEvents {
    bool Flushed = false;      // the batch went out: the rest is set
    int ConsoleFrom = 0;       // the console's lines from here on are now ConsoleLines
    QStringList ConsoleLines;
    QStringList Messages;      // message boxes titled "ERROR"
    QString ProgressText;      // for the progress window
    bool Finished = false;
};

// The output handler of one tool run over the console's lines. Output is
// batched: a chunk goes out at the latest one second after the last batch
// went out, and at the end. Ethernet output is tidied (blank and repeated
// progress lines go), USB output filtered (the banner goes, and the tool's
// complaints after a finished transfer with it).
class TDownloadOutput {
public:
    TDownloadOutput(TDownloadInterface AInterface, bool AHasSabrix8, bool ASwitching2DFU,
                    const QStringList& AConsole);

    // A chunk at clock time ANow (milliseconds); AFinal: the tool has ended.
    TDownloadEvents Feed(const QString& AChunk, qint64 ANow, bool AFinal = false);

    const QStringList& Console() const { return FConsole; }
    bool Finished() const { return FFinished; }
    bool Completed() const { return FCompleted; }

private:
    void appendToConsole(const QString& AText);
    void tidyEthernetConsole();
    void filterUSBConsole(bool AFinal);
    bool lineIsCompletion(const QString& ALine) const;
    QStringList scanErrors();

    TDownloadInterface FInterface;
    bool FUSB;
    bool FHasSabrix8;
    bool FSwitching2DFU;
    QStringList FConsole;
    bool FLastLineOpen = false;   // the console's last line waits for its line break
    bool FAfterCR = false;        // the last text ended with a CR (its LF may follow)
    QString FTempStr;
    QString FCurrentString;
    std::optional<qint64> FLastTicks;
    int FCheckedMsg = 0;
    bool FCompleted = false;
    bool FFinished = false;
};

// ---------------------------------------------------------------- runner

// The progress window as the download sees it.
class IDownloadProgress {
public:
    virtual ~IDownloadProgress() = default;
    virtual void showDownload(const QString& ACaption) = 0;
    virtual void hideDownload() = 0;
    // Reads a chunk of output; false once the user cancelled.
    virtual bool showProgressText(const QString& AText) = 0;
    virtual bool cancelled() const = 0;
    // Called on every turn of the wait: a window processes its messages.
    virtual void idle() {}
};

// Where a run's output goes.
struct TDownloadSinks {
    std::function<void(int from, const QStringList& lines)> Console;
    std::function<void(const QString& text)> Message;
    std::function<void(const QString& text)> Progress;
    std::function<qint64()> Clock;  // empty: a monotonic clock
};

// One run of a download tool: started without a shell in the working folder
// with the given PATH, polled on the caller's thread until Finished().
class TZapload {
public:
    TZapload(const TDownloadCommand& ACommand, const QString& AWorkingDir, const QString& APath,
             TDownloadOutput& AOutput, TDownloadSinks ASinks);
    ~TZapload();
    TZapload(const TZapload&) = delete;
    TZapload& operator=(const TZapload&) = delete;

    // Waits up to AMilliseconds for output and hands what came to the handler.
    void Poll(int AMilliseconds);
    // Ends the tool; the run is finished.
    void Terminate();
    bool Finished() const { return FFinished; }

private:
    void deliver(const QString& AChunk, bool AFinal);

    TDownloadOutput& FOutput;
    TDownloadSinks FSinks;
    std::unique_ptr<QProcess> FProcess;
    bool FFinished = false;
};
