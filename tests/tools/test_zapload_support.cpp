/*
 * Shared helpers for zapload's tests. Paths of the tool and its peer script are fixed by
 * build-time macros, Pattern gives repeatable test bytes, and WriteFile and ReadFile move them to
 * and from disk. TPeer wraps one QProcess and keeps adding what it reads to an output buffer,
 * which WaitFor searches. TPanelLink is built either over a TNetPair of namespaces or over the
 * loopback, and turns a command into a TCommand for the host or the panel side, which RunCommand
 * and StartCommand then run.
 */
#include "test_zapload_support.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The path of the zapload binary, fixed at build time by the ZAPLOAD_PROGRAM macro.
const QString kZapload = QStringLiteral(ZAPLOAD_PROGRAM);

QString ZapPeerScript()
{
    return QStringLiteral(VELMARIS_SOURCE_DIR "/tests/tools/zapload_peer.py");
}

// Byte i is (i*167 + seed*13 + i/251) mod 256. With seed 5, byte 0 is 65 and byte 1 is 232. The
// i/251 term adds one more after every 251 bytes.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 167 + seed * 13 + i / 251) & 0xFF);
    return bytes;
}

// If the file cannot be opened, nothing is written and nothing is reported.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ReadFileOfSize(const QString& path, qint64 size)
{
    // Polls every 20 ms for up to 10 s. QFileInfo gives size 0 for a missing file, so asking for
    // size 0 returns at once.
    for (QDeadlineTimer deadline(10000); QFileInfo(path).size() != size && !deadline.hasExpired();)
        ::usleep(20000);
    return ReadFile(path);
}

int CountLines(const QByteArray& output, const QByteArray& text)
{
    int count = 0;
    // Counts lines, not occurrences: a line that holds the text twice still adds one.
    for (const QByteArray& line : output.split('\n'))
        count += line.contains(text) ? 1 : 0;
    return count;
}

TPeer::TPeer(const QString& program, const QStringList& arguments, const QString& folder)
{
    // Set before starting so that standard error and standard output both end up in Output().
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    Start(program, arguments, folder);
}

void TPeer::Start(const QString& program, const QStringList& arguments, const QString& folder)
{
    // An empty folder leaves the working directory as it is. waitForStarted's result is not
    // checked; a program that fails to start simply stays NotRunning.
    if (!folder.isEmpty())
        FProcess.setWorkingDirectory(folder);
    FProcess.start(program, arguments);
    FProcess.waitForStarted();
}

TPeer::~TPeer()
{
    // Kills a process that is still running and waits up to 5 s for it to end, so no peer outlives
    // the test.
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

bool TPeer::WaitFor(const QByteArray& text, int ms)
{
    QDeadlineTimer deadline(ms);
    // Each pass reads through Output(), so text that has already arrived is found without waiting.
    while (!Output().contains(text)) {
        // Checks once more after the process ended or the time ran out, in case the last read
        // brought the text.
        if (FProcess.state() == QProcess::NotRunning || deadline.hasExpired())
            return Output().contains(text);
        // The wait is kept at 1 ms or more, because remainingTime can be 0 or -1 near or past the
        // deadline.
        FProcess.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

bool TPeer::WaitFinished(int ms)
{
    // Returns true at once if the process has already ended.
    return FProcess.state() == QProcess::NotRunning || FProcess.waitForFinished(ms);
}

QByteArray TPeer::Output()
{
    // New data is appended to FOutput, so repeated calls keep everything read so far.
    FOutput += FProcess.readAll();
    return FOutput;
}

namespace {

int freeUdpPort()
{
    // The zeroed address has port 0, so bind lets the kernel choose a free loopback port.
    // getsockname reads that port back before the socket is closed.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace

std::unique_ptr<TPanelLink> TPanelLink::Namespaces(bool panelAddress, QString* why)
{
    std::unique_ptr<TNetPair> net = TNetPair::Make(why, panelAddress ? QString() : QStringLiteral("10.78.0.200"));
    if (!net)
        return nullptr;
    std::unique_ptr<TPanelLink> link(new TPanelLink);
    link->HostIp = net->HostIp;
    link->PanelIp = net->PanelIp;
    link->PanelDevice = net->PanelDevice;
    link->Isolated = true;
    // The TNetPair is kept inside the link, so the namespaces live as long as the link does.
    link->FNet = std::move(net);
    return link;
}

std::unique_ptr<TPanelLink> TPanelLink::Loopback()
{
    std::unique_ptr<TPanelLink> link(new TPanelLink);
    link->HostIp = link->PanelIp = "127.0.0.1";
    // TftpPort is moved off its default of 69. Isolated stays false and FNet stays null.
    link->TftpPort = freeUdpPort();
    return link;
}

TPanelLink::~TPanelLink() = default;

TCommand TPanelLink::OnHost(const QString& program, const QStringList& arguments) const
{
    // Without namespaces the command runs as given. Otherwise FNet wraps it, and the first word of
    // the result becomes the program.
    if (!FNet)
        return {program, arguments};
    QStringList words = FNet->OnHost(program, arguments);
    return {words.takeFirst(), words};
}

TCommand TPanelLink::OnPanel(const QString& program, const QStringList& arguments) const
{
    if (!FNet)
        return {program, arguments};
    QStringList words = FNet->OnPanel(program, arguments);
    return {words.takeFirst(), words};
}

bool TPanelLink::WaitForUdpPort(int port) const
{
    // ss lists listening UDP sockets numerically, with no header line (-Hnul), filtered to this
    // local port. Any output at all therefore means a listener exists.
    const TCommand sockets = OnPanel("ss", {"-Hnul", QString("sport = :%1").arg(port)});
    // Tries every 50 ms for up to 10 s.
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); ::usleep(50000)) {
        if (!RunCommand(sockets).Out.trimmed().isEmpty())
            return true;
    }
    return false;
}

TProgramRun RunCommand(const TCommand& command, const QString& folder)
{
    return RunProgram(command.Program, command.Arguments, folder);
}

std::unique_ptr<TPeer> StartCommand(const TCommand& command, const QString& folder)
{
    return std::make_unique<TPeer>(command.Program, command.Arguments, folder);
}
