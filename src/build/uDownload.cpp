/*
 * Turns the download settings into a command line for the download tool, runs that tool as a
 * process, and turns its raw output into console lines, progress captions, a gauge and error
 * messages. ReadDownloadSettings gathers the interface, template and addresses from the panel's
 * driver profile, the user configuration and the project. BuildDownloadCommand expands the
 * template with them inside a macro scope. TZapload starts the command and, on each Poll or on
 * Terminate, hands the output to a TDownloadOutput, whose Feed throttles it, adds it to its copy
 * of the console, filters that per interface and scans complete lines for failures; the events of
 * each flush go to the optional sinks.
 */
#include "build/uDownload.h"

#include "build/CapExec.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uFormat.h"
#include "project/uIniObject.h"
#include "project/uPadDriver.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uQQ.h"
#include "project/uUserDialogs.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

// The template used when the driver profile has no DownloadCommand; each $ word is a macro that
// BuildDownloadCommand sets before it expands the template.
const QString DefaultDownloadTemplate = QStringLiteral("zapload.exe $ETHERNET -i $IP_ADDR -m $MAC_ADDR $BIN_FILE");
// Replaces the profile's template for USB on panels with more than one download interface; only
// $BIN_FILE in it is expanded.
const QString DualInterfaceUSBTemplate = QStringLiteral("dfuprog.exe -f $BIN_FILE -a 0x4000");

namespace {

const QString EthernetSection = QStringLiteral("EthernetController");
const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");
// Added to the Ethernet and USB advice only when the settings' flag for the panel type is set.
const QString Sabrix8Hint = QStringLiteral("- Try to update Sabrix8 first (rotary switch = 1).");

// Macro scope: the table as it was comes back on every way out.
class TMacroScope {
public:
    explicit TMacroScope(TQV& AMacros) : FMacros(AMacros) { FMacros.Push(); }
    ~TMacroScope() { FMacros.Pop(); }
    TMacroScope(const TMacroScope&) = delete;
    TMacroScope& operator=(const TMacroScope&) = delete;

private:
    TQV& FMacros;
};

// Strips a trailing .exe in any case, so "tool.EXE" and "tool" name the same program when the
// command is resolved against the PATH.
QString programName(const QString& AProgram)
{
    return AProgram.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? AProgram.chopped(4) : AProgram;
}

// A user's image file gives only its file name, not its folder; otherwise the target's image is
// named, as .bin when the profile's BIX is 0 or below and as .bix above that.
QString imageName(const TDownloadSettings& ASettings, const QString& AImageFile)
{
    if (!AImageFile.isEmpty())
        return QFileInfo(AImageFile).fileName();
    return ASettings.TargetName + (ASettings.Bix <= 0 ? QStringLiteral(".bin") : QStringLiteral(".bix"));
}

// Compared without case, so an IPv6 address written in capitals still matches the form the
// interfaces report.
bool isHostAddress(const QString& AHost, const QStringList& AAddresses)
{
    return std::any_of(AAddresses.begin(), AAddresses.end(),
                       [&](const QString& a) { return a.compare(AHost, Qt::CaseInsensitive) == 0; });
}

// Each argument of the template expanded on its own. The host's macro holds
// an option and its value ("-e " + address): standing alone as an argument it
// gives two arguments; a lone macro without a value gives none.
QStringList expandArguments(const QStringList& ATemplate, const TQV& AMacros)
{
    // Matches $ETHERNET or ${ETHERNET}, in any case, only when it is the whole argument.
    static const QRegularExpression loneMacro(QStringLiteral("^\\$\\{?ETHERNET\\}?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList arguments;
    // Any other argument is kept as expanded, except one that begins with the macro character and
    // expands to nothing, which is dropped; a literal argument is kept even if its expansion is
    // empty.
    for (const QString& argument : ATemplate) {
        // Expanded before the test so the lone host macro's value can be split on spaces: "-e "
        // followed by an address becomes two arguments, and an empty value becomes none.
        const QString value = AMacros.Execute(argument);
        if (loneMacro.match(argument).hasMatch())
            arguments << value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        else if (!value.isEmpty() || !argument.startsWith(AMacros.MacroChar()))
            arguments << value;
    }
    return arguments;
}

bool equalsIgnoringCase(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

QString ethernetAdvice(bool AHasSabrix8)
{
    QString advice = CR + QStringLiteral("Please check:") + CRLF +
                     QStringLiteral("- Rotary switch is set to 0 for run and update mode (needs reboot).") + CRLF +
                     QStringLiteral("- Rotary switch is set to 1 for force update mode (needs reboot).") + CRLF +
                     QStringLiteral("- Ethernet cable is well connected.") + CRLF +
                     QStringLiteral("- Ethernet switch is connected and working well.");
    return AHasSabrix8 ? advice + CR + Sabrix8Hint : advice;
}

QString serialAdvice()
{
    return CR + QStringLiteral("Please check:") + CR + QStringLiteral("- Rotary switch is set to 1 for update (needs reboot).") +
           CR + QStringLiteral("- There is no other RS-485 devices online (important!).") + CR;
}

QString usbAdvice(bool AHasSabrix8)
{
    QString advice = QStringLiteral("Please check:") + CR +
                     QStringLiteral("- USB cable is well connected and then power on the Zentaro.") + CR +
                     QStringLiteral("- Fresh the device list in Windows Device-Manager by scan device again.") + CR +
                     QStringLiteral("- Rotary switch is set to 9 and then reboot the Zentaro.");
    return AHasSabrix8 ? advice + CR + Sabrix8Hint : advice;
}

// The last match of an expression in the text, if any: a batch of output
// can hold several reports, the latest counts.
QRegularExpressionMatch lastMatch(const QRegularExpression& AExpression, const QString& AText)
{
    QRegularExpressionMatch last;
    QRegularExpressionMatchIterator it = AExpression.globalMatch(AText);
    while (it.hasNext())
        last = it.next();
    return last;
}

} // namespace

// ---------------------------------------------------------------- command

TDownloadInterface CurrentDownloadInterface(const TPadDriver& APad, const TIniObject* AProjectIni)
{
    // USB is chosen only on a panel with more than one download interface whose project sets
    // DL_SEL to 1; without a project, or with any other value, the driver's default interface
    // holds.
    if (APad.TotalDownloadInterfaces() > 1 && AProjectIni
        && AProjectIni->ReadInteger(EthernetSection, QStringLiteral("DL_SEL"), 0) == 1)
        return diUSB;
    return APad.DefaultDownloadInterface();
}

TDownloadSettings ReadDownloadSettings(const TDataModule& AData, const QString& ATargetName)
{
    // The pad driver, the user configuration and the system INI are dereferenced without a check;
    // only the project may be absent, and then the MAC is read with no project INI.
    const TPadDriver& pad = *AData.PadDriver();
    const TIniObject& user = *AData.UserConfigIni();
    const TIniObject* project = AData.Project() ? AData.Project()->INI() : nullptr;
    const TIniObject& profile = *pad.DriverIni();
    TDownloadSettings s;
    s.Interface = CurrentDownloadInterface(pad, project);
    s.DualInterface = pad.TotalDownloadInterfaces() > 1;
    // The flag is set when the pad type is in the system INI's list read here.
    s.HasSabrix8 = IniListHas(*AData.SystemIni(), QStringLiteral("HavingSabrix8"), pad.PadType());
    // Template and BIX come from the driver profile's System section; the addresses and the port
    // come from the user configuration, with the serial port defaulting to 1.
    s.Template = profile.ReadString(QStringLiteral("System"), QStringLiteral("DownloadCommand"), DefaultDownloadTemplate);
    s.Bix = profile.ReadInteger(QStringLiteral("System"), QStringLiteral("BIX"), 0);
    s.DownloadIP = user.ReadString(EthernetSection, QStringLiteral("DOWNLOAD_IP"), QString());
    s.MAC = ReadNetworkSetting(project, &user, QStringLiteral("MAC"));
    s.Ethernet = user.ReadString(EthernetSection, QStringLiteral("ETHERNET"), QString());
    s.Port = user.ReadInteger(QStringLiteral("SerialController"), QStringLiteral("PORT"), 1);
    s.TargetName = ATargetName;
    return s;
}

QString TDownloadCommand::Text() const
{
    // The text is for display only: an empty argument, or one with a space, is put in double
    // quotes, so the arguments "a b" and "" show as prog "a b" "".
    QStringList parts{Program};
    for (const QString& a : Arguments)
        parts << (a.isEmpty() || a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return parts.join(QLatin1Char(' '));
}

// Every address of every network interface, in the text form Qt gives it, loopback included.
QStringList LocalHostAddresses()
{
    QStringList addresses;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        addresses << a.toString();
    return addresses;
}

QString InvalidHostText(const QString& AHost)
{
    return QStringLiteral("Selected Host IP address ") + AHost + QStringLiteral(" is invalid or changed.") + CR +
           QStringLiteral("Please verify it and then click \"OK\" on the configuration window.");
}

TDownloadCommand SplitCommandLine(const QString& ALine)
{
    // QProcess::splitCommand keeps a double-quoted word with spaces as one word; an empty or blank
    // line gives an empty command.
    QStringList words = QProcess::splitCommand(ALine);
    if (words.isEmpty())
        return {};
    TDownloadCommand command;
    // The first word is the program, without .exe; the remaining words are its arguments, not yet
    // expanded.
    command.Program = programName(words.takeFirst());
    command.Arguments = words;
    return command;
}

TDownloadCommand BuildDownloadCommand(const TDownloadSettings& ASettings, const TDownloadEnvironment& AEnv,
                                      const QString& AImageFile)
{
    TQV& macros = *AEnv.Macros;
    // Pushed here and popped on every return, the early one after the host warning included, so
    // the macros set below never outlive this call.
    TMacroScope scope(macros);
    QString templ = ASettings.Template;
    switch (ASettings.Interface) {
    case diEthernet: {
        // ETHERNET is set only when the setting is not empty.
        if (!ASettings.Ethernet.isEmpty())
            macros.setValue(QStringLiteral("ETHERNET"), QStringLiteral("-e ") + ASettings.Ethernet);
        macros.setValue(QStringLiteral("IP_ADDR"), ASettings.DownloadIP);
        macros.setValue(QStringLiteral("MAC_ADDR"), ASettings.MAC);
        // A callback in the environment replaces the list of this computer's addresses.
        const QStringList hosts = AEnv.HostAddresses ? AEnv.HostAddresses() : LocalHostAddresses();
        // The Ethernet setting must be one of this computer's addresses; if it is not, the user is
        // warned, the device setup is opened and an empty command with no program is returned.
        if (!isHostAddress(ASettings.Ethernet, hosts)) {
            AEnv.Dialogs->warning(InvalidHostText(ASettings.Ethernet));
            AEnv.Dialogs->openSetupDevice();
            return {};
        }
        break;
    }
    case diSerial:
        macros.setValue(QStringLiteral("PORT"), QString::number(ASettings.Port));
        break;
    case diUSB:
        // Only a panel with two interfaces swaps the template; a panel with USB alone keeps the
        // profile's.
        if (ASettings.DualInterface)
            templ = DualInterfaceUSBTemplate;
        break;
    default:
        break;
    }
    // Set for every interface, after the switch, so the template's $BIN_FILE always names the
    // image.
    macros.setValue(QStringLiteral("BIN_FILE"), imageName(ASettings, AImageFile));
    // Split before expansion, so a value containing spaces stays one argument; the lone host
    // macro, which expandArguments splits, is the only exception.
    TDownloadCommand command = SplitCommandLine(templ);
    command.Arguments = expandArguments(command.Arguments, macros);
    // The program word is expanded as well, then loses any .exe that the expansion brought.
    command.Program = programName(macros.Execute(command.Program));
    return command;
}

// ---------------------------------------------------------------- progress

TProgressTexts ReadProgressTexts(const TLang* ALang)
{
    TProgressTexts texts;
    // Without a language the built-in texts stay.
    if (!ALang)
        return texts;
    // Each key is read as DownloadProgress.<key>; an empty answer, or one beginning with ERROR:
    // and a quote, keeps the built-in text.
    const auto read = [ALang](const QString& AKey, const QString& ADefault) {
        const QString value = ALang->LangStr(QStringLiteral("DownloadProgress.") + AKey);
        return value.isEmpty() || value.startsWith(QStringLiteral("ERROR: \"")) ? ADefault : value;
    };
    texts.ResendMagicPacket = read(QStringLiteral("MsgResendMagicPacket"), texts.ResendMagicPacket);
    texts.ResendTFTPPacket = read(QStringLiteral("MsgResendTFTPPacket"), texts.ResendTFTPPacket);
    texts.Downloading = read(QStringLiteral("MsgDownloading"), texts.Downloading);
    return texts;
}

TProgressUpdate ParseProgress(const QString& AText, const TProgressTexts& ATexts, int& APosition)
{
    static const QRegularExpression magic(QStringLiteral("Resend Magic Packet for BOOTP (\\d+) times"));
    static const QRegularExpression tftp(QStringLiteral("Resend the most recent TFTP data packet (\\d+) times"));
    static const QRegularExpression downloading(QStringLiteral("TFTP data downloading\\.\\.\\."));
    static const QRegularExpression count(QStringLiteral("(\\d+)/(\\d+)"));
    static const QRegularExpression erasing(QStringLiteral("Erasing Page (\\d+)"));
    static const QRegularExpression programming(QStringLiteral("Programming\\.\\.\\.(\\d+)%"));
    TProgressUpdate update;
    // The checks run from the BOOTP retries to the programming percentage, and each later match
    // overwrites the caption, so in a chunk holding both "Erasing Page 3" and "Programming...40%",
    // the programming caption wins.
    if (const auto m = lastMatch(magic, AText); m.hasMatch())
        update.Caption = Fmt(ATexts.ResendMagicPacket, m.captured(1).toInt());
    if (const auto m = lastMatch(tftp, AText); m.hasMatch())
        update.Caption = Fmt(ATexts.ResendTFTPPacket, m.captured(1).toInt());
    if (downloading.match(AText).hasMatch())
        update.Caption = ATexts.Downloading;
    // The gauge only moves forward: with APosition at 200, a later 150/512 is ignored, while
    // 300/512 sets the gauge and APosition to 300; a count above its total, such as 600/512, is
    // ignored as well.
    if (const auto m = lastMatch(count, AText); m.hasMatch()) {
        const int done = m.captured(1).toInt();
        const int total = m.captured(2).toInt();
        if (total >= done && done >= APosition) {
            update.Gauge = std::pair{done, total};
            APosition = done;
        }
    }
    if (const auto m = lastMatch(erasing, AText); m.hasMatch())
        update.Caption = QStringLiteral("Erasing Page ") + m.captured(1);
    // The percentage also sets the gauge out of 100, replacing any count found above.
    if (const auto m = lastMatch(programming, AText); m.hasMatch()) {
        const int percent = m.captured(1).toInt();
        update.Caption = Fmt(QStringLiteral("Programming...%d%%"), percent);
        update.Gauge = std::pair{percent, 100};
    }
    return update;
}

// ---------------------------------------------------------------- output

QString DownloadErrorText(const QString& ALine, TDownloadInterface AInterface, bool AHasSabrix8)
{
    QString advice;
    // Any interface other than serial and USB gets the Ethernet advice; the line and the advice
    // are joined by two CR LF pairs, which leaves a blank line between them.
    switch (AInterface) {
    case diSerial:
        advice = serialAdvice();
        break;
    case diUSB:
        advice = usbAdvice(AHasSabrix8);
        break;
    default:
        advice = ethernetAdvice(AHasSabrix8);
        break;
    }
    return ALine + CRLF + CRLF + advice;
}

// The USB filter starts at the console's last line, because the first chunk may continue it; the
// lines before it are never filtered.
TDownloadOutput::TDownloadOutput(TDownloadInterface AInterface, bool AHasSabrix8, bool ASwitching2DFU,
                                 const QStringList& AConsole)
    : FInterface(AInterface), FUSB(AInterface == diUSB), FHasSabrix8(AHasSabrix8),
      FSwitching2DFU(ASwitching2DFU), FConsole(AConsole), FCheckedMsg(std::max(0, int(AConsole.size()) - 1))
{
}

TDownloadEvents TDownloadOutput::Feed(const QString& AChunk, qint64 ANow, bool AFinal)
{
    TDownloadEvents events;
    FTempStr += AChunk;
    // Chunks are only gathered until a second has passed since the last flush, while the first
    // chunk and the final one always flush. For example, chunks at 0, 400, 900 and 1100 ms flush
    // at 0, then at 1100 with the three later chunks together.
    if (!AFinal && FLastTicks && ANow - *FLastTicks < 1000)
        return events;
    const QString text = FTempStr;
    FTempStr.clear();
    FLastTicks = ANow;
    // FCurrentString keeps the text that scanErrors has not yet split into complete lines.
    FCurrentString += text;
    const int before = int(FConsole.size());
    // The console as it stood before this text is kept, because the filters can remove earlier
    // lines and not only append new ones.
    const QStringList old = FConsole;
    appendToConsole(text);
    if (FUSB)
        filterUSBConsole(AFinal);
    else if (FInterface == diEthernet)
        tidyEthernetConsole();
    // The lines that changed: from the first that differs on.
    int from = 0;
    // For example, old lines a, b, c and new lines a, b, c2, d give from = 2 with the lines c2 and
    // d; the sink replaces the lines from that index on.
    const int common = std::min(before, int(FConsole.size()));
    while (from < common && old[from] == FConsole[from])
        ++from;
    events.Flushed = true;
    events.ConsoleFrom = from;
    events.ConsoleLines = FConsole.mid(from);
    events.Messages = scanErrors();
    events.ProgressText = text;
    FFinished = AFinal;
    events.Finished = AFinal;
    return events;
}

// Appends output to the console's lines: CR, LF and CR LF each end a line
// (a CR LF split between two chunks too); the text after the last break stays
// open for the next chunk.
void TDownloadOutput::appendToConsole(const QString& AText)
{
    for (const QChar c : AText) {
        const bool lf = c == QLatin1Char('\n');
        // The LF of a CR LF is skipped because the line already ended at its CR; FAfterCR lasts
        // across chunks, so a CR at the end of one chunk and an LF at the start of the next still
        // count as one break.
        if (lf && FAfterCR) {
            FAfterCR = false;
            continue;
        }
        FAfterCR = c == QLatin1Char('\r');
        // A break closes the open line, and a break with no open line adds an empty one, so
        // "a\n\nb" gives a, an empty line and b.
        if (lf || FAfterCR) {
            if (!FLastLineOpen)
                FConsole << QString();
            FLastLineOpen = false;
            continue;
        }
        // The first character after a break starts a new line.
        if (!FLastLineOpen)
            FConsole << QString();
        FLastLineOpen = true;
        FConsole.last() += c;
    }
}

// Repeated progress lines of the download tool do not pile up: blank lines
// near the end go, and so does a line equal to one of the three before it.
// The first four lines and the last line stay.
void TDownloadOutput::tidyEthernetConsole()
{
    int n = int(FConsole.size());
    // The blank-line pass looks only at the five lines before the last and never at the first
    // line; walking downward keeps the indices below i valid after a removal.
    for (int i = n - 2; i >= std::max(1, n - 6); --i)
        if (FConsole[i].trimmed().isEmpty())
            FConsole.removeAt(i);
    n = int(FConsole.size());
    // The duplicate pass reaches at most 300 lines back from the last and compares each line,
    // without case, with the three lines above it. Two lines repeated in turn, such as x, 1/9, x,
    // 1/9, therefore keep only their first pair.
    for (int i = n - 2; i >= std::max(4, n - 301); --i) {
        for (int k = 1; k <= 3; ++k) {
            if (equalsIgnoringCase(FConsole[i], FConsole[i - k])) {
                FConsole.removeAt(i);
                break;
            }
        }
    }
}

// A finished count such as 512/512: the slash in the middle, equal halves.
bool TDownloadOutput::lineIsCompletion(const QString& ALine) const
{
    // For example, "512/512" has its slash at 3 and a size of 7, and (3+1)*2 equals 7+1 with equal
    // halves; "12/512" and "512/512 ok" fail the position test.
    const qsizetype slash = ALine.indexOf(QLatin1Char('/'));
    if (slash < 0 || (slash + 1) * 2 != ALine.size() + 1)
        return false;
    return equalsIgnoringCase(ALine.left(slash), ALine.mid(slash + 1));
}

// The USB tool's banner goes; once the transfer is complete, its complaints
// about leaving the download mode go too. The last line is read once it is
// complete (at the latest when the tool ends).
void TDownloadOutput::filterUSBConsole(bool AFinal)
{
    // The tests look at fixed widths: the last nine characters are compared with the banner
    // endings and the first twelve with the error beginnings, both without case.
    static const QStringList banner{QStringLiteral("e Example"), QStringLiteral("reserved.")};
    static const QStringList afterCompletion{QStringLiteral("Error DFU_ER"), QStringLiteral(" Error, Down")};
    const auto endsWithAny = [](const QString& line, const QStringList& ends) {
        return std::any_of(ends.begin(), ends.end(), [&](const QString& e) {
            return line.size() >= 9 && equalsIgnoringCase(line.right(9), e);
        });
    };
    const auto startsWithAny = [](const QString& line, const QStringList& starts) {
        return std::any_of(starts.begin(), starts.end(),
                           [&](const QString& s) { return equalsIgnoringCase(line.left(12), s); });
    };
    // Unless this is the final call, the last line may still be open and is left for the next
    // call.
    int end = int(FConsole.size()) - (AFinal ? 0 : 1);
    while (FCheckedMsg < end) {
        const QString line = FConsole[FCheckedMsg];
        // Once a completion line is seen, FCompleted stays set for the rest of the run.
        if (lineIsCompletion(line))
            FCompleted = true;
        if (endsWithAny(line, banner) || (FCompleted && startsWithAny(line, afterCompletion))) {
            // Removing a line moves the next one to index FCheckedMsg, so the index stays where it
            // is and end shrinks by one.
            FConsole.removeAt(FCheckedMsg);
            --end;
        } else {
            ++FCheckedMsg;
        }
    }
}

// Every complete line that reports an error or a failure: a message with the
// advice for the interface. After a completed USB transfer every line is
// clean, and switching a panel to its download mode reports nothing.
QStringList TDownloadOutput::scanErrors()
{
    static const QRegularExpression bad(QStringLiteral("error|fail"));
    QStringList messages;
    for (;;) {
        // Only text up to a CR or LF is a complete line, and the rest waits in FCurrentString; the
        // empty line between the CR and LF of a CR LF is skipped below.
        const qsizetype end = FCurrentString.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (end < 0)
            break;
        const QString line = FCurrentString.left(end);
        FCurrentString.remove(0, end + 1);
        // The test runs on the lowercased line, so "Error", "FAILED" and "failure" all count, as
        // does any longer word containing them.
        if (line.isEmpty() || !bad.match(line.toLower()).hasMatch())
            continue;
        // USB lines are dropped once the transfer has completed, and for the whole run when the
        // panel is only being switched to its download mode.
        if (FUSB && (FCompleted || FSwitching2DFU))
            continue;
        messages << DownloadErrorText(line, FInterface, FHasSabrix8);
    }
    return messages;
}

// ---------------------------------------------------------------- runner

TZapload::TZapload(const TDownloadCommand& ACommand, const QString& AWorkingDir, const QString& APath,
                   TDownloadOutput& AOutput, TDownloadSinks ASinks)
    : FOutput(AOutput), FSinks(std::move(ASinks))
{
    // Without a clock from the caller, the clock counts milliseconds since construction; the
    // shared timer lives as long as any copy of the function.
    if (!FSinks.Clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        FSinks.Clock = [timer] { return timer->elapsed(); };
    }
    // An empty result from ResolveToolProgram ends the run at once with a final, empty delivery;
    // FProcess stays null, so Poll does nothing.
    const QString program = ResolveToolProgram(ACommand.Program, APath);
    if (program.isEmpty()) {
        // A tool that cannot be started says nothing: the run ends at once.
        deliver(QString(), true);
        return;
    }
    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(program);
    FProcess->setArguments(ACommand.Arguments);
    FProcess->setWorkingDirectory(AWorkingDir);
    // Standard input is the null device, so a tool that reads input gets its end instead of
    // waiting; error output is merged into the same channel as normal output.
    FProcess->setStandardInputFile(QProcess::nullDevice());
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PATH is the tool path given by the caller; the rest of the environment is this program's
    // own.
    environment.insert(QStringLiteral("PATH"), APath);
    FProcess->setProcessEnvironment(environment);
    // A group of its own: Cancel ends the programs the tool started too.
    FProcess->setChildProcessModifier([] { ::setpgid(0, 0); });
    FProcess->start();
    // Waits for the start without a time limit; a failed start drops the process and delivers a
    // final, empty chunk, as for an unresolved program.
    if (!FProcess->waitForStarted(-1)) {
        FProcess.reset();
        deliver(QString(), true);
    }
}

TZapload::~TZapload()
{
    // An unfinished run is killed, so its last output and its final event still reach the sinks
    // before destruction.
    if (!FFinished)
        Terminate();
}

void TZapload::Poll(int AMilliseconds)
{
    // After the final delivery, or when there is no process, polling does nothing.
    if (FFinished || !FProcess)
        return;
    // Waits at most AMilliseconds for output, then reads the state again before reading, so output
    // written just before the end is part of this chunk.
    if (FProcess->state() != QProcess::NotRunning)
        FProcess->waitForReadyRead(AMilliseconds);
    const bool ended = FProcess->state() == QProcess::NotRunning;
    const QString chunk = Platform::DecodeText(FProcess->readAll());
    // An end always delivers, even an empty chunk, and the second, final delivery then flushes
    // whatever the one-second throttle held back.
    if (!chunk.isEmpty() || ended)
        deliver(chunk, false);
    if (ended)
        deliver(QString(), true);
}

void TZapload::Terminate()
{
    if (FProcess && FProcess->state() != QProcess::NotRunning) {
        // A negative pid signals the whole process group that setpgid made at the start, so
        // programs the tool started die too; QProcess::kill then ends the tool itself, and the
        // wait collects its exit.
        if (const pid_t pid = pid_t(FProcess->processId()); pid > 0)
            ::kill(-pid, SIGKILL);
        FProcess->kill();
        FProcess->waitForFinished(-1);
    }
    // Output not yet read is fed as the final chunk; with no process the final chunk is empty.
    if (!FFinished)
        deliver(FProcess ? Platform::DecodeText(FProcess->readAll()) : QString(), true);
}

void TZapload::deliver(const QString& AChunk, bool AFinal)
{
    const TDownloadEvents events = FOutput.Feed(AChunk, FSinks.Clock(), AFinal);
    // FFinished stays set once a final chunk has been delivered.
    FFinished = FFinished || AFinal;
    // A throttled chunk gives no event, and sinks that are not set are skipped.
    if (!events.Flushed)
        return;
    if (FSinks.Console)
        FSinks.Console(events.ConsoleFrom, events.ConsoleLines);
    for (const QString& message : events.Messages)
        if (FSinks.Message)
            FSinks.Message(message);
    if (FSinks.Progress && !events.ProgressText.isEmpty())
        FSinks.Progress(events.ProgressText);
}
