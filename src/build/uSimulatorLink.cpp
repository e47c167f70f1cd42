/*
 * Runs the simulated panel's program through QProcess and turns its output into state. takeMessage
 * cuts standard output into lines, takeLine dispatches them by their first word, and a frame
 * header switches reading to raw pixel bytes until the frame is whole. readLog cuts standard error
 * into log lines. A message that breaks the protocol goes through fail, which kills the process;
 * finished then reports the run's end, with fail's reason taking precedence. start forgets the
 * previous run, and discardProcess lets an old process go without its signals reaching the link.
 */
#include "build/uSimulatorLink.h"

#include <QProcess>
#include <QRegularExpression>
#include <cstring>
#include <utility>

namespace {

// Limits on what the program may claim, so a corrupt header cannot make the link allocate an
// oversized image or tag list: a frame is at most 4096 * 4096 * 3 = 50331648 bytes.
constexpr int kPanelSideMax = 4096;        // as the runner's --size
constexpr int kTagsMax = 1000000;
constexpr qsizetype kLineMax = 16 * 1024 * 1024;   // a values line of many tags fits
constexpr qsizetype kLogLineMax = 64 * 1024;
constexpr int kLogLinesKept = 10000;
constexpr int kQuitGraceMs = 500;

// A whole decimal number from low to high.
std::optional<qint64> Number(const QByteArray& word, qint64 low, qint64 high)
{
    // A leading plus is refused as well as anything outside low..high, e.g. "4097" for a panel
    // side.
    bool ok = false;
    const qint64 value = word.toLongLong(&ok, 10);
    if (!ok || value < low || value > high || word.startsWith('+'))
        return std::nullopt;
    return value;
}

QString Shown(const QByteArray& bytes)
{
    // At most 60 bytes are shown, each control or non-ASCII byte as "?"; a 70-byte line shows its
    // first 60 bytes in quotes followed by "...".
    QByteArray text = bytes.left(60);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    return QStringLiteral("\"%1\"%2").arg(QString::fromLatin1(text), bytes.size() > 60 ? QStringLiteral("...") : QString());
}

} // namespace

std::optional<qint64> SimulatorTagValue(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([-+]?)(0[xX][0-9A-Fa-f]+|[0-9]+)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString digits = m.captured(2);
    const bool hex = digits.size() > 1 && (digits[1] == u'x' || digits[1] == u'X');
    bool ok = false;
    const qint64 magnitude = (hex ? digits.mid(2) : digits).toLongLong(&ok, hex ? 16 : 10);
    if (!ok)
        return std::nullopt;
    const qint64 value = m.captured(1) == u"-" ? -magnitude : magnitude;
    // Example: "0xFFFFFFFF" gives 4294967295 and passes; "-0x80000001" gives -2147483649 and is
    // refused.
    if (value < -2147483648LL || value > 4294967295LL)
        return std::nullopt;
    return value;
}

TSimulatorLink::TSimulatorLink()
{
    FKillTimer.setSingleShot(true);
    QObject::connect(&FKillTimer, &QTimer::timeout, [this] {
        if (FProcess)
            FProcess->kill();
    });
}

TSimulatorLink::~TSimulatorLink()
{
    onTags = {};
    onFrame = {};
    onValues = {};
    onLog = {};
    onError = {};
    onEnded = {};
    discardProcess();
}

// The process goes without reporting: its signals are cut, it is asked to
// quit, killed when it has not within 500 ms, and deleted once the event loop
// is back (this may run inside one of its signals).
void TSimulatorLink::discardProcess()
{
    FKillTimer.stop();
    if (!FProcess)
        return;
    // FProcess is released first, so readOutput and readLog, which test it, see no process from
    // here on.
    QProcess* process = FProcess.release();
    // Cutting every signal keeps this process's ending from running finished for the next run.
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (process->state() == QProcess::Running) {
        // After stop the quit was already written and the write channel closed, so it is not
        // written again.
        if (!FQuitAsked) {
            process->write("quit\n");
            process->closeWriteChannel();
        }
        process->waitForFinished(kQuitGraceMs);
    }
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(2000);
    }
    process->deleteLater();
}

void TSimulatorLink::start(const TSimulatorLaunch& launch)
{
    discardProcess();
    forgetRun();
    // The state is Running before start, so a failed start reported through errorOccurred still
    // passes finished's check.
    FState = TSimulatorState::ssRunning;
    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(launch.Program);
    FProcess->setArguments(launch.Arguments);
    if (!launch.Folder.isEmpty())
        FProcess->setWorkingDirectory(launch.Folder);
    if (!launch.Environment.isEmpty())
        FProcess->setProcessEnvironment(launch.Environment);
    connectProcess(FProcess.get());
    FProcess->start();
}

void TSimulatorLink::forgetRun()
{
    FEndText.clear();
    FFailure.clear();
    FQuitAsked = false;
    FOutput.clear();
    FLogPart.clear();
    FFrameBytes = 0;
    FTagsToCome = 0;
    FHelloSeen = false;
    FPanelSize = {};
    FFrame = {};
    FIncoming = {};
    FTagNames.clear();
    FValues.clear();
    FLog.clear();
}

void TSimulatorLink::connectProcess(QProcess* process)
{
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [this] { readOutput(); });
    QObject::connect(process, &QProcess::readyReadStandardError, process, [this] { readLog(false); });
    QObject::connect(process, &QProcess::finished, process, [this](int exitCode, QProcess::ExitStatus status) {
        finished(exitCode, status == QProcess::CrashExit);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && FProcess) {
            FFailure = QStringLiteral("cannot start %1: %2").arg(FProcess->program(), FProcess->errorString());
            finished(0, false);
        }
    });
}

void TSimulatorLink::stop()
{
    if (FState != TSimulatorState::ssRunning || !FProcess)
        return;
    // Closing the write channel gives the program end of input after "quit"; FQuitAsked makes a
    // later kill read as "stopped" rather than a crash.
    send("quit\n");
    FProcess->closeWriteChannel();
    FQuitAsked = true;
    FKillTimer.start(kQuitGraceMs);
}

qint64 TSimulatorLink::processId() const
{
    return FProcess ? FProcess->processId() : 0;
}

void TSimulatorLink::send(const QByteArray& command)
{
    // Commands are written only while this run is Running and the process is up; otherwise they
    // are dropped without notice.
    if (FState == TSimulatorState::ssRunning && FProcess && FProcess->state() == QProcess::Running)
        FProcess->write(command);
}

void TSimulatorLink::press(int x, int y)
{
    send(QStringLiteral("press %1 %2\n").arg(x).arg(y).toLatin1());
}

void TSimulatorLink::move(int x, int y)
{
    send(QStringLiteral("move %1 %2\n").arg(x).arg(y).toLatin1());
}

void TSimulatorLink::release()
{
    send("release\n");
}

void TSimulatorLink::force(const QString& name, qint64 value)
{
    // A name with a blank or a line break would be another command.
    static const QRegularExpression word(QStringLiteral("^\\S+$"));
    // A name that fails the check sends nothing; force("Speed", -3) sends "set Speed -3\n".
    if (word.match(name).hasMatch())
        send("set " + name.toUtf8() + ' ' + QByteArray::number(value) + '\n');
}

//-----------------------------------------------------------------------------
// The program's end.
//-----------------------------------------------------------------------------
void TSimulatorLink::finished(int exitCode, bool crashed)
{
    // Only the first end of a run is reported; a later call finds the state Ended or Crashed.
    if (FState != TSimulatorState::ssRunning)
        return;
    FKillTimer.stop();
    if (FProcess) {
        // Output and log still buffered are taken before the end is reported, and readLog(true)
        // also emits a last line that had no line break.
        readOutput();
        readLog(true);
    }
    // A recorded failure wins over how the process ended, because fail's kill would otherwise read
    // as a crash.
    if (!FFailure.isEmpty()) {
        FState = TSimulatorState::ssEnded;
        FEndText = FFailure;
    } else if (crashed && FQuitAsked) {
        FState = TSimulatorState::ssEnded;
        FEndText = QStringLiteral("stopped");
    } else if (crashed) {
        FState = TSimulatorState::ssCrashed;
        FEndText = QStringLiteral("crashed: %1").arg(QString::fromLocal8Bit(strsignal(exitCode)));
    } else {
        FState = TSimulatorState::ssEnded;
        FEndText = QStringLiteral("ended (exit code %1)").arg(exitCode);
    }
    if (onEnded)
        onEnded(FEndText);
}

// A broken stream: the program is killed (its end is reported as this
// failure) and the user told why.
bool TSimulatorLink::fail(const QString& reason)
{
    // The buffered output and any pending frame are dropped, and readOutput discards later output
    // while FFailure is set; returning false ends the takeMessage loop.
    FFailure = QStringLiteral("stopped: %1").arg(reason);
    FOutput.clear();
    FFrameBytes = 0;
    if (onError)
        onError(FFailure);
    if (FProcess)
        FProcess->kill();
    return false;
}

//-----------------------------------------------------------------------------
// The standard error: the program's log, line by line.
//-----------------------------------------------------------------------------
void TSimulatorLink::readLog(bool all)
{
    if (!FProcess)
        return;
    FLogPart += FProcess->readAllStandardError();
    if (all && !FLogPart.isEmpty() && !FLogPart.endsWith('\n'))
        FLogPart += '\n';
    qsizetype end;
    // A line longer than 64 KiB is cut: 100 KiB with no line break gives a 65536-byte line now and
    // keeps 36864 bytes for later.
    while ((end = FLogPart.indexOf('\n')) >= 0 || FLogPart.size() > kLogLineMax) {
        const qsizetype length = end >= 0 ? end : kLogLineMax;
        QString line = QString::fromUtf8(FLogPart.left(length));
        FLogPart.remove(0, end >= 0 ? end + 1 : length);
        if (line.endsWith(u'\r'))
            line.chop(1);
        FLog.append(line);
        if (FLog.size() > kLogLinesKept)
            FLog.removeFirst();
        if (onLog)
            onLog(line);
    }
}

//-----------------------------------------------------------------------------
// The standard output: the protocol's messages.
//-----------------------------------------------------------------------------
void TSimulatorLink::readOutput()
{
    if (!FProcess)
        return;
    FOutput += FProcess->readAllStandardOutput();
    if (!FFailure.isEmpty())
        FOutput.clear();   // the stream broke: the rest is not read
    while (takeMessage()) {
    }
}

// Takes the next whole message; answers false when there is none (yet).
bool TSimulatorLink::takeMessage()
{
    // While a frame's pixels are awaited the output is raw bytes that may contain line breaks, so
    // it is not scanned for lines until the whole frame is there.
    if (FFrameBytes) {
        if (FOutput.size() < FFrameBytes)
            return false;
        takeFramePixels();
        return true;
    }
    const qsizetype end = FOutput.indexOf('\n');
    if (end < 0) {
        // Over 16 MiB without a line break counts as a broken stream instead of growing the buffer
        // further.
        if (FOutput.size() > kLineMax)
            return fail(QStringLiteral("a message from the program is too long"));
        return false;
    }
    const QByteArray line = FOutput.left(end);
    FOutput.remove(0, end + 1);
    return takeLine(line);
}

bool TSimulatorLink::takeLine(const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray& verb = words.first();
    // Right after hello exactly COUNT "tag NAME" lines must come before anything else; an empty
    // line gives an empty verb and fails here or below.
    if (FTagsToCome) {
        if (verb != "tag" || words.size() != 2 || words[1].isEmpty())
            return fail(QStringLiteral("a tag name was expected, not %1").arg(Shown(line)));
        FTagNames.append(QString::fromUtf8(words[1]));
        if (--FTagsToCome == 0 && onTags)
            onTags();
        return true;
    }
    if (verb == "hello" && !FHelloSeen)
        return takeHello(words);
    if (verb == "error" && words.size() > 1) {
        if (onError)
            onError(QString::fromUtf8(line.mid(6)));
        return true;
    }
    if (verb == "frame" && FHelloSeen)
        return takeFrameHeader(words);
    if (verb == "values" && FHelloSeen)
        return takeValues(words);
    return fail(QStringLiteral("the program sent %1, which is no message of a simulated panel").arg(Shown(line)));
}

bool TSimulatorLink::takeHello(const QList<QByteArray>& words)
{
    // Example: "hello 800 480 3" gives an 800 x 480 panel and waits for three tag lines; a wrong
    // word count leaves all three empty and fails.
    const auto width = words.size() == 4 ? Number(words[1], 1, kPanelSideMax) : std::nullopt;
    const auto height = words.size() == 4 ? Number(words[2], 1, kPanelSideMax) : std::nullopt;
    const auto count = words.size() == 4 ? Number(words[3], 0, kTagsMax) : std::nullopt;
    if (!width || !height || !count)
        return fail(QStringLiteral("a malformed greeting"));
    FHelloSeen = true;
    FPanelSize = QSize(int(*width), int(*height));
    FTagsToCome = int(*count);
    if (FTagsToCome == 0 && onTags)
        onTags();
    return true;
}

bool TSimulatorLink::takeFrameHeader(const QList<QByteArray>& words)
{
    const auto width = words.size() == 3 ? Number(words[1], 1, kPanelSideMax) : std::nullopt;
    const auto height = words.size() == 3 ? Number(words[2], 1, kPanelSideMax) : std::nullopt;
    if (!width || !height)
        return fail(QStringLiteral("a malformed frame header"));
    FIncoming = QImage(int(*width), int(*height), QImage::Format_RGB888);
    if (FIncoming.isNull())
        return fail(QStringLiteral("no memory for a frame of %1 x %2 pixels").arg(*width).arg(*height));
    // Example: "frame 800 480" waits for 800 * 480 * 3 = 1152000 pixel bytes.
    FFrameBytes = qsizetype(*width) * *height * 3;
    return true;
}

void TSimulatorLink::takeFramePixels()
{
    const qsizetype row = qsizetype(FIncoming.width()) * 3;
    // Rows are copied one by one because QImage pads each scan line to a multiple of four bytes:
    // width 801 has 2403 bytes per row in the stream but 2404 in the image.
    for (int y = 0; y < FIncoming.height(); ++y)
        std::memcpy(FIncoming.scanLine(y), FOutput.constData() + y * row, size_t(row));
    FOutput.remove(0, FFrameBytes);
    FFrameBytes = 0;
    FFrame = std::exchange(FIncoming, QImage());
    if (onFrame)
        onFrame();
}

bool TSimulatorLink::takeValues(const QList<QByteArray>& words)
{
    if (words.size() - 1 != FTagNames.size())
        return fail(QStringLiteral("%1 values for %2 tags").arg(words.size() - 1).arg(FTagNames.size()));
    QList<qint64> values;
    values.reserve(FTagNames.size());
    for (qsizetype i = 1; i < words.size(); ++i) {
        // Each value must be a signed 32-bit decimal; one bad word fails the whole line and
        // values() keeps its last complete set.
        const auto value = Number(words[i], -2147483648LL, 2147483647LL);
        if (!value)
            return fail(QStringLiteral("the value %1 is no number").arg(Shown(words[i])));
        values.append(*value);
    }
    FValues = values;
    if (onValues)
        onValues();
    return true;
}
