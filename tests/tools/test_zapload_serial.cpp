// zapload over a serial line: a socat pseudo-terminal pair with lrzsz's rb
// receiving YMODEM on the other end; and the refusals of the command line.
#include "CaseName.h"
#include "ToolRefusal.h"
#include "test_zapload_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Two pseudo-terminals joined by socat: zapload opens one, the panel's side
// the other.
class ZapSerialTest : public ::testing::Test {
protected:
    // Makes the temporary folder and its received subfolder, then starts socat so that it creates
    // two linked pseudo-terminals inside that folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(received()));
        line = std::make_unique<TPeer>("socat", QStringList{"pty,raw,echo=0,link=" + hostEnd(),
                                                            "pty,raw,echo=0,link=" + panelEnd()});
        // socat makes its links only after it has started, so this polls every 20 ms for up to 10
        // s. Without the wait, zapload or rb could try to open a path that does not exist yet.
        QDeadlineTimer deadline(10000);
        while (!(QFileInfo::exists(hostEnd()) && QFileInfo::exists(panelEnd())) && !deadline.hasExpired())
            ::usleep(20000);
        // If this fails, the message shows socat's output, which the TPeer constructor merges from
        // standard output and standard error.
        ASSERT_TRUE(QFileInfo::exists(panelEnd())) << line->Output().constData();
    }
    QString hostEnd() const { return dir.filePath("ttyHost"); }
    QString panelEnd() const { return dir.filePath("ttyPanel"); }
    QString received() const { return dir.filePath("received"); }

    // rb in the received folder, reading and writing the panel's end.
    std::unique_ptr<TPeer> startReceiver()
    {
        // The default constructor does not start anything, so the process can be redirected first.
        // The panel's pseudo-terminal becomes both rb's input and its output.
        auto receiver = std::make_unique<TPeer>();
        receiver->Process().setStandardInputFile(panelEnd());
        receiver->Process().setStandardOutputFile(panelEnd(), QIODevice::Append);
        // Standard error is kept on its own channel so that rb's messages do not go into the
        // pseudo-terminal file along with the YMODEM stream.
        receiver->Process().setProcessChannelMode(QProcess::SeparateChannels);
        // rb runs with the received folder as its working directory, so the file it gets arrives
        // there under the name it was sent with.
        receiver->Start("rb", {"-b"}, received());
        return receiver;
    }

    // line is declared after dir, so it is destroyed first. socat is therefore killed before the
    // folder holding its links is removed.
    QTemporaryDir dir;
    std::unique_ptr<TPeer> line;
};

struct TSizeCase {
    const char* Name;
    // The number of bytes in the image sent by that case.
    int Size;
};

class ZapYmodem : public ZapSerialTest, public ::testing::WithParamInterface<TSizeCase> {};

// Sends a pattern file of the case's size at 115200 baud with a 2000 ms timeout. The test then
// checks four things: zapload exits with 0, rb finishes within its default 10 s, the received copy
// is identical, and zapload printed a progress line.
TEST_P(ZapYmodem, TheReceiverGetsTheImageByteForByte)
{
    const QString file = dir.filePath("demo.bin");
    WriteFile(file, Pattern(GetParam().Size, 5));
    // The receiver is started before zapload so that it is already reading the panel's end when
    // the first request goes out.
    const auto receiver = startReceiver();

    const TProgramRun run = RunProgram(kZapload, {"-s", hostEnd(), "-b", "115200", "--timeout", "2000", file});
    ASSERT_TRUE(run.Finished);
    ASSERT_EQ(run.ExitCode, 0) << run.Text().toStdString();
    EXPECT_TRUE(receiver->WaitFinished()) << receiver->Output().constData();
    EXPECT_EQ(ReadFile(received() + "/demo.bin"), ReadFile(file));
    const QByteArray total = QByteArray::number(GetParam().Size);
    // The output is split into lines and one line must equal "total/total" exactly. For
    // ShortLastBlock that line is "1124/1124".
    EXPECT_TRUE(run.Out.split('\n').contains(total + "/" + total)) << run.Out.constData();
}

// Worked sizes: 1124 bytes is one 1024-byte block plus 100 bytes, 3072 bytes is exactly three
// blocks, and 307207 bytes is 300 full blocks plus 7 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, ZapYmodem,
                         ::testing::Values(TSizeCase{"OneByte", 1},
                                           // a short last piece goes in a 128-byte block
                                           TSizeCase{"ShortLastBlock", 1024 + 100},
                                           TSizeCase{"WholeBlocks", 3 * 1024},
                                           // more than 255 blocks: the block number wraps
                                           TSizeCase{"BlockNumbersWrap", 300 * 1024 + 7}),
                         TNamedCase());

// No rb is started, so nothing ever answers on the line. With a 200 ms timeout and 2 retries the
// run ends quickly with exit code 1.
TEST_F(ZapSerialTest, ASilentReceiverEndsInAFailureLine)
{
    const QString file = dir.filePath("demo.bin");
    WriteFile(file, Pattern(2000, 1));

    const TProgramRun run = RunProgram(kZapload, {"-s", hostEnd(), "--timeout", "200", "--retries", "2", file});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("zapload: download failed: no answer from the receiver on the serial port"))
        << run.Err.constData();
}

class ZapRefusals : public ::testing::TestWithParam<TRefusal> {};

// demo.bin (100 bytes) and empty.bin are written into dir, whose path is handed to ExpectRefused.
// These are the relative names the cases use. missing.bin is deliberately never written.
TEST_P(ZapRefusals, EndWithAnErrorLine)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("demo.bin"), Pattern(100, 1));
    WriteFile(dir.filePath("empty.bin"), QByteArray());
    ExpectRefused(kZapload, "zapload", GetParam(), dir.path());
}

// Exit code 2 marks a bad command line or option value. Exit code 1 marks a failure on a file, a
// host address or a serial port.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ZapRefusals,
    ::testing::Values(
        TRefusal{{}, 2, "error: give exactly one image file"},
        TRefusal{{"-i", "127.0.0.1", "a.bin", "b.bin"}, 2, "error: give exactly one image file"},
        TRefusal{{"demo.bin"}, 2, "error: give the panel's address with -i, or a serial port with -s"},
        TRefusal{{"--frobnicate", "demo.bin"}, 2, "error: unknown option --frobnicate"},
        TRefusal{{"-i", "127.0.0.1", "--timeout", "soon", "demo.bin"}, 2,
                 "error: --timeout needs a number from 10 to 600000, not \"soon\""},
        TRefusal{{"-i"}, 2, "error: -i needs a value"},
        TRefusal{{"-i", "127.0.0.1", "missing.bin"}, 1, "error: cannot open missing.bin"},
        TRefusal{{"-i", "127.0.0.1", "empty.bin"}, 1, "error: the image empty.bin is empty"},
        TRefusal{{"-i", "10.1.2.300", "demo.bin"}, 2, "error: -i needs an IPv4 address such as 192.168.1.20, not \"10.1.2.300\""},
        TRefusal{{"-i", "127.0.0.1", "-m", "00:11:22:33:44", "demo.bin"}, 2, "error: -m needs the panel's MAC address"},
        // Refused before anything is sent.
        TRefusal{{"-e 127.0.0.2", "-i", "127.0.0.3", "demo.bin"}, 1,
                 "error: the host address 127.0.0.2 is not an address of this computer"},
        TRefusal{{"-s", "/dev/null", "-b", "12345", "demo.bin"}, 2, "error: unsupported baud rate 12345"},
        TRefusal{{"-s", "/dev/null", "demo.bin"}, 1, "download failed: /dev/null is not a serial port"},
        TRefusal{{"-c", "ttyZapNone", "demo.bin"}, 1, "download failed: cannot open the serial port /dev/ttyZapNone"},
        // The serial template's "COM$PORT": COMn is the n-th of /dev/ttyS0, /dev/ttyS1, ...
        TRefusal{{"-c", "COM300", "demo.bin"}, 1, "download failed: cannot open the serial port /dev/ttyS299"},
        TRefusal{{"-i", "127.0.0.1", "--blksize", "7", "demo.bin"}, 2, "error: --blksize needs a number from 8 to 65464"}),
    [](const ::testing::TestParamInfo<TRefusal>& info) {
        // Each case is named after its arguments joined by spaces, passed through TestCaseName.
        return TestCaseName(info.param.Arguments.join(' ').toStdString());
    });

} // namespace
