// The download step's reading of tool output and its command line: tables of
// the download tools' output (the Ethernet and serial tool's progress lines,
// the USB tool's) against the console, the progress window and the message
// boxes; the command line from the settings.
#include "TestInstall.h"

#include "build/uDownload.h"
#include "project/uQQ.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- progress

struct ProgressCase {
    const char* name;
    int positionBefore;
    QString text;
    std::optional<QString> caption;
    // Gauge is a (value, total) pair for the progress bar. An empty optional means the text sets
    // no new gauge, just as an empty Caption sets no new caption.
    std::optional<std::pair<int, int>> gauge;
    // This is the value ParseProgress leaves in the position it updates by reference: the highest
    // count accepted so far.
    int positionAfter;
};

TEST(DownloadProgressText, CaptionsAndGaugeFromToolOutput)
{
    using G = std::pair<int, int>;
    // Worked rows: "1024/4096" then "2048/4096" in one batch leave the later gauge and position
    // 2048. From position 3000, a count of 2048 is lower, so neither gauge nor position changes.
    // "9/3" exceeds its total and is ignored. An equal count still yields a gauge. A percentage
    // sets the gauge to (percent, 100) but not the position, so "200/512" then "40%" give gauge
    // (40,100) and position 200. Numbers without a slash give nothing.
    const ProgressCase cases[] = {
        {"magic packet resent", 0, "Resend Magic Packet for BOOTP 3 times\r\n", "Resend Magic Packet 3 times", {}, 0},
        {"data packet resent", 0, "Resend the most recent TFTP data packet 12 times\r\n", "Resend TFTP packet 12 times", {}, 0},
        {"transfer begins with a count", 0, "TFTP data downloading...\r\n1024/65536\r\n", "Downloading ...", G{1024, 65536}, 1024},
        {"the later report of a batch wins", 0,
         "Resend Magic Packet for BOOTP 1 times\r\nTFTP data downloading...\r\n", "Downloading ...", {}, 0},
        {"latest count of a batch", 0, "1024/4096\r\n2048/4096\r\n", {}, G{2048, 4096}, 2048},
        {"a count never goes backwards", 3000, "2048/4096\r\n", {}, {}, 3000},
        {"a count beyond its total is no count", 0, "9/3\r\n", {}, {}, 0},
        {"the same position again", 2048, "2048/4096", {}, G{2048, 4096}, 2048},
        {"erasing", 0, "Erasing Page 17\n", "Erasing Page 17", {}, 0},
        {"programming at 57 percent", 0, "Programming...57%\n", "Programming...57%", G{57, 100}, 0},
        {"programming overrides a count's gauge", 0, "200/512\nProgramming...40%\n", "Programming...40%", G{40, 100}, 200},
        {"an address is no progress", 0, "zapload -e 192.168.1.10 -i 192.168.1.100\r\n", {}, {}, 0},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        int position = c.positionBefore;
        // The default TProgressTexts produce the English captions of the table, with the tool's
        // count carried into the caption.
        const TProgressUpdate update = ParseProgress(c.text, TProgressTexts(), position);
        EXPECT_EQ(update.Caption, c.caption);
        EXPECT_EQ(update.Gauge, c.gauge);
        EXPECT_EQ(position, c.positionAfter);
    }
}

TEST(DownloadProgressText, LanguageFormatsTakeTheNumber)
{
    TProgressTexts texts;
    // The %d of a replaced format receives the count read from the tool's line, here 7.
    texts.ResendMagicPacket = "Panel silent, sent again (%d)";
    int position = 0;
    EXPECT_EQ(ParseProgress("Resend Magic Packet for BOOTP 7 times", texts, position).Caption,
              "Panel silent, sent again (7)");
}

// ---------------------------------------------------------------- output

// One run of an output handler: the console before, chunks at clock times,
// and what came out.
struct OutputRun {
    // Keeps, across feeds, what the handler holds between chunks, such as a line whose break has
    // not arrived yet.
    TDownloadOutput output;
    // Starts as the console before the download and is rewritten after each flush.
    QStringList console;          // as the console view shows it
    QStringList messages;
    QStringList progress;

    // Both flags go straight to TDownloadOutput, together with the console's starting lines, which
    // it may rewrite.
    OutputRun(TDownloadInterface AInterface, const QStringList& AConsole, bool ASabrix8 = false,
              bool ASwitching = false)
        : output(AInterface, ASabrix8, ASwitching, AConsole), console(AConsole)
    {
    }

    void feed(const QString& AChunk, qint64 ANow, bool AFinal = false)
    {
        const TDownloadEvents e = output.Feed(AChunk, ANow, AFinal);
        // Between flushes the handler hands back nothing to apply. Only a flushed batch changes
        // the console, the messages or the progress.
        if (!e.Flushed)
            return;
        // The handler may rewrite lines already shown. The first ConsoleFrom lines are kept and
        // everything after them is replaced by ConsoleLines.
        console = console.mid(0, e.ConsoleFrom) + e.ConsoleLines;
        messages << e.Messages;
        // ProgressText is the raw text of the batch with its breaks, as the first progress entry
        // "zapload 1.0\r\n" shows.
        progress << e.ProgressText;
    }
    void feedLines(const QStringList& ALines, qint64 ANow)
    {
        // Each line gets "\r\n" and is complete once fed. All lines share one clock time, so after
        // the first batch the rest wait for finish.
        for (const QString& line : ALines)
            feed(line + "\r\n", ANow);
    }
    // An empty final chunk flushes whatever is pending and marks the output finished.
    void finish(qint64 ANow) { feed(QString(), ANow, true); }
};

// This is the console as a successful build leaves it. The download output is placed after its
// trailing empty line.
const QStringList MakeEnd{"arm-none-eabi-objcopy -O binary Demo.axf Demo.bin",
                          "Congratulation! Velmaris of Tolvek builds successfully.", ""};

// Traces the one-second batching. The chunk at 5000 goes out at once, and those at 5400 and 5900
// wait. The chunk at 6000 comes exactly 1000 ms after the last batch and flushes all three,
// joining "YMODEM data down" and "loading..." into one line. The chunk at 6100 waits until the
// final feed at 6200.
TEST(DownloadOutput, OutputIsBatchedBySecondsAndFlushedAtTheEnd)
{
    OutputRun run(diSerial, MakeEnd);
    run.feed("zapload 1.0\r\n", 5000);          // the first chunk goes out at once
    run.feed("Opening COM1\r\n", 5400);        // held back
    run.feed("YMODEM data down", 5900);          // held back
    // So far only the first batch's text has reached the progress window.
    EXPECT_EQ(run.progress, QStringList{"zapload 1.0\r\n"});
    EXPECT_EQ(run.console, MakeEnd + QStringList{"zapload 1.0"});
    run.feed("loading...\r\n", 6000);            // a second after the last batch
    EXPECT_EQ(run.console, MakeEnd + QStringList({"zapload 1.0", "Opening COM1", "YMODEM data downloading..."}));
    run.feed("1024/2048", 6100);
    EXPECT_FALSE(run.output.Finished());
    run.finish(6200);
    EXPECT_TRUE(run.output.Finished());
    // The last output never got a line break, yet the final flush shows it as a line.
    EXPECT_EQ(run.console.last(), "1024/2048");
    EXPECT_EQ(run.progress.last(), "1024/2048");
}

TEST(DownloadOutput, LineBreaksSplitBetweenChunksMakeOneBreak)
{
    OutputRun run(diSerial, {""});
    // "\r" at a chunk's end plus "\n" at the next start make one break. "cd\r" followed by "\r\n"
    // makes two breaks, hence the empty line. "gh" has no break and appears at finish.
    for (const QString& chunk : {"ab\r", "\ncd\r", "\r\n", "ef\n", "gh"})
        run.feed(chunk, 0);
    run.finish(0);
    // On the serial console the starting empty line stays before the output.
    EXPECT_EQ(run.console, QStringList({"", "ab", "cd", "", "ef", "gh"}));
}

// The Ethernet tool repeats its progress lines: near the console's end blank
// lines go, and a line equal to one of the three before it; the first lines
// of the console and its last line stay.
TEST(DownloadOutput, EthernetConsoleKeepsRepeatedProgressLinesFromPilingUp)
{
    // The blank lines of the build output are what the Ethernet console removes, while "CC main.c"
    // at the top stays.
    const QStringList before{"CC main.c", "", "", "Congratulation! Velmaris of Tolvek builds successfully.", ""};
    OutputRun run(diEthernet, before);
    run.feedLines({"zapload: Demo.bin to 192.168.1.100 (02:00:00:10:00:01) from 192.168.1.10", "",
                   "Resend Magic Packet for BOOTP 1 times", "Resend Magic Packet for BOOTP 2 times",
                   "TFTP data downloading...", "512/4096", "TFTP data downloading...", "TFTP data downloading...",
                   "", "1024/4096", "1024/4096", "Resend the most recent TFTP data packet 1 times", "1024/4096"},
                  0);
    run.finish(0);
    // Traced result: the extra "TFTP data downloading..." lines go, as do the blank after them and
    // the second "1024/4096". The final "1024/4096" repeats a line two above it but stays as the
    // last line. The blank right after the tool's first line also stays.
    EXPECT_EQ(run.console,
              QStringList({"CC main.c", "Congratulation! Velmaris of Tolvek builds successfully.",
                           "zapload: Demo.bin to 192.168.1.100 (02:00:00:10:00:01) from 192.168.1.10", "",
                           "Resend Magic Packet for BOOTP 1 times", "Resend Magic Packet for BOOTP 2 times",
                           "TFTP data downloading...", "512/4096", "1024/4096",
                           "Resend the most recent TFTP data packet 1 times", "1024/4096"}))
        << run.console.join('|').toStdString();
    // None of the repeated lines contains an error or failure, so no message box is raised.
    EXPECT_TRUE(run.messages.isEmpty());
}

TEST(DownloadOutput, EveryCompleteErrorOrFailureLineIsAMessageWithTheInterfacesAdvice)
{
    struct Case {
        const char* name;
        TDownloadInterface interface;
        bool sabrix8;
        QStringList chunks;
        QStringList lines;  // the lines the messages begin with
        const char* adviceEnd;
    };
    // Matching ignores case: "FAILED", "failed", "error" and "Error" all count, while resend
    // reports and "retrying" do not.
    const Case cases[] = {
        {"no BOOTP answer", diEthernet, false,
         {"Resend Magic Packet for BOOTP 20 times\r\n", "zapload: error: no BOOTP request from the panel\r\n"},
         {"zapload: error: no BOOTP request from the panel"}, "- Ethernet switch is connected and working well."},
        {"with the firmware hint", diEthernet, true, {"TFTP transfer FAILED (timeout)\n"},
         {"TFTP transfer FAILED (timeout)"}, "- Try to update Sabrix8 first (rotary switch = 1)."},
        {"a line split between chunks counts once it is complete", diSerial, false,
         {"YMODEM: Err", "or in block 3", "\r\nretrying\r\n"}, {"YMODEM: Error in block 3"},
         "- There is no other RS-485 devices online (important!).\r"},
        {"two failures in one batch", diSerial, false, {"open COM1 failed\r\nerror: no port\r\n"},
         {"open COM1 failed", "error: no port"}, "(important!).\r"},
        {"an unfinished line is read at the end", diUSB, false, {"dfuprog: error: no DFU device"},
         {"dfuprog: error: no DFU device"}, "- Rotary switch is set to 9 and then reboot the Zentaro."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputRun run(c.interface, {""}, c.sabrix8);
        for (const QString& chunk : c.chunks)
            run.feed(chunk, 0);
        // The final "\n" ends any open line before the last flush.
        run.feed("\n", 0, true);
        // There is one message per matching line, in the order the lines arrived.
        ASSERT_EQ(run.messages.size(), c.lines.size());
        for (int i = 0; i < c.lines.size(); ++i) {
            // Each message is the tool's line, an empty line, then the interface's advice as
            // DownloadErrorText builds it.
            EXPECT_TRUE(run.messages[i].startsWith(c.lines[i] + "\r\n\r\n")) << run.messages[i].toStdString();
            EXPECT_TRUE(run.messages[i].endsWith(c.adviceEnd)) << run.messages[i].toStdString();
        }
    }
}

// The advice texts differ in their breaks. The serial one uses bare "\r" and starts with an extra
// "\r", the Ethernet one uses "\r\n", and the USB one uses "\r" without the extra one. The
// firmware line closes the USB advice when the flag is set but is absent from the serial advice
// even with the flag.
TEST(DownloadOutput, AdviceTexts)
{
    EXPECT_EQ(DownloadErrorText("x error", diSerial, true),
              "x error\r\n\r\n\rPlease check:\r- Rotary switch is set to 1 for update (needs reboot).\r"
              "- There is no other RS-485 devices online (important!).\r");
    EXPECT_EQ(DownloadErrorText("fail", diEthernet, false),
              "fail\r\n\r\n\rPlease check:\r\n- Rotary switch is set to 0 for run and update mode (needs reboot).\r\n"
              "- Rotary switch is set to 1 for force update mode (needs reboot).\r\n- Ethernet cable is well connected."
              "\r\n- Ethernet switch is connected and working well.");
    EXPECT_EQ(DownloadErrorText("fail", diUSB, true),
              "fail\r\n\r\nPlease check:\r- USB cable is well connected and then power on the Zentaro.\r"
              "- Fresh the device list in Windows Device-Manager by scan device again.\r"
              "- Rotary switch is set to 9 and then reboot the Zentaro.\r"
              "- Try to update Sabrix8 first (rotary switch = 1).");
}

// The USB tool: its banner goes; the count that reaches its total completes
// the transfer, and what the tool complains about afterwards (leaving the
// download mode) is dropped from the console and raises no message.
TEST(DownloadOutput, USBConsoleDropsTheBannerAndTheComplaintsAfterCompletion)
{
    // The first two lines are the banner that the console loses.
    OutputRun run(diUSB, MakeEnd);
    run.feedLines({"Zentaro Firmware Update Example", "dfuprog 1.0 (C) Tolvek. All rights reserved.",
                   "Downloading Demo.bin to 0x4000", "Erasing Page 0", "256/512", "512/512",
                   "Error DFU_ERROR_LEAVE (ignored): dfu-util: Error during download get_status",
                   " Error, Download mode was left early", "Done."},
                  0);
    run.finish(0);
    // "512/512" reaches its total, which marks the transfer completed.
    EXPECT_TRUE(run.output.Completed());
    // Both banner lines are gone, as are the two error lines after completion. "Done." after them
    // stays.
    EXPECT_EQ(run.console, MakeEnd + QStringList({"Downloading Demo.bin to 0x4000", "Erasing Page 0", "256/512",
                                                  "512/512", "Done."}))
        << run.console.join('|').toStdString();
    // The dropped lines contain "Error", yet no message comes from them.
    EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join('|').toStdString();
}

// "100/512" never reaches its total, so the later error line is judged as a failure.
TEST(DownloadOutput, USBFailureBeforeCompletionIsReportedAndKept)
{
    OutputRun run(diUSB, {""});
    run.feedLines({"Downloading Demo.bin to 0x4000", "100/512", "Error DFU_ERROR_DOWNLOAD: dfu-util: Error during download"},
                  0);
    run.finish(0);
    EXPECT_FALSE(run.output.Completed());
    EXPECT_TRUE(run.console.contains("Error DFU_ERROR_DOWNLOAD: dfu-util: Error during download"));
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages[0].contains("USB cable"));
}

TEST(DownloadOutput, SwitchingToTheUSBModeRaisesNoMessage)
{
    // The last argument sets the switching flag: the error line still reaches the console but
    // raises no message.
    OutputRun run(diUSB, {""}, false, true);
    run.feed("dfuprog: error: no panel in run mode found\n", 0, true);
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_TRUE(run.console.contains("dfuprog: error: no panel in run mode found"));
}

// A half-written line is not judged as a banner or a count until it is whole.
TEST(DownloadOutput, USBLastLineIsFilteredOnceComplete)
{
    OutputRun run(diUSB, {""});
    // As the first chunk, "512/5" is shown at once, but it is not read as a count while
    // unfinished.
    run.feed("512/5", 0);
    EXPECT_FALSE(run.output.Completed());
    // At 2000 ms the batch flushes. "512/512" is now whole and completes the transfer, and the
    // banner fragment is shown as it stands.
    run.feed("12\nAll rights reserved.", 2000);
    EXPECT_TRUE(run.output.Completed());
    EXPECT_TRUE(run.console.contains("All rights reserved."));
    run.finish(4000);
    // At finish the fragment is a whole line and is dropped as part of the banner.
    EXPECT_FALSE(run.console.contains("All rights reserved."));
}

// ---------------------------------------------------------------- command

class DownloadCommandTest : public ::testing::Test {
protected:
    // The defaults give the Ethernet command. IP_ADDR is set beforehand so the tests can see that
    // building leaves the macros untouched.
    DownloadCommandTest()
    {
        settings.Template = DefaultDownloadTemplate;
        settings.DownloadIP = "192.168.1.100";
        settings.MAC = "02:00:00:10:00:01";
        settings.Ethernet = "192.168.1.10";
        settings.TargetName = "Demo";
        macros.setValue("IP_ADDR", "kept");
    }
    TDownloadCommand build(const QString& AImage = QString())
    {
        // The lambda supplies this computer's addresses; the host address in the settings must be
        // one of them.
        return BuildDownloadCommand(settings, {&macros, &dialogs, [] { return QStringList{"127.0.0.1", "192.168.1.10"}; }},
                                    AImage);
    }

    TDownloadSettings settings;
    TQV macros;
    TRecordingDialogs dialogs;
};

TEST_F(DownloadCommandTest, TemplatesExpandArgumentByArgument)
{
    struct Case {
        const char* name;
        TDownloadInterface interface;
        bool dual;
        QString templ;
        int bix;
        QString image;
        QString expected;
    };
    // Bix 0 gives ".bin", and 1 and 2 give ".bix". A user's image is passed by file name alone and
    // quoted for its blank. "COM$PORT" with port 3 becomes "COM3". A dual-interface model on USB
    // builds the USB command though the template is the Ethernet default, while a USB-only model
    // keeps its own template. Text() drops ".exe" and requotes only arguments with blanks.
    const Case cases[] = {
        {"the default template", diEthernet, false, DefaultDownloadTemplate, 0, "",
         "zapload -e 192.168.1.10 -i 192.168.1.100 -m 02:00:00:10:00:01 Demo.bin"},
        {"a wrapped image", diEthernet, false, DefaultDownloadTemplate, 1, "",
         "zapload -e 192.168.1.10 -i 192.168.1.100 -m 02:00:00:10:00:01 Demo.bix"},
        {"a user's image goes without its folder", diEthernet, false, DefaultDownloadTemplate, 1,
         "/home/u/my images/panel v2.bin",
         "zapload -e 192.168.1.10 -i 192.168.1.100 -m 02:00:00:10:00:01 \"panel v2.bin\""},
        {"serial port number", diSerial, false, "zapload.exe -c COM$PORT $BIN_FILE", 0, "", "zapload -c COM3 Demo.bin"},
        {"USB on a dual-interface model", diUSB, true, DefaultDownloadTemplate, 2, "",
         "dfuprog -f Demo.bix -a 0x4000"},
        {"USB on a USB model keeps its template", diUSB, false, "dfuprog.exe -f $BIN_FILE -a 0x8000", 0, "",
         "dfuprog -f Demo.bin -a 0x8000"},
        {"quoted template arguments", diSerial, false, "\"zapload.exe\" -c \"COM$PORT\" -n \"a b\" $BIN_FILE", 0, "",
         "zapload -c COM3 -n \"a b\" Demo.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Interface = c.interface;
        settings.DualInterface = c.dual;
        settings.Template = c.templ;
        settings.Bix = c.bix;
        // Port matters only to templates that use $PORT.
        settings.Port = 3;
        EXPECT_EQ(build(c.image).Text(), c.expected);
    }
    // A valid host address raises no dialog.
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(macros.value("IP_ADDR"), "kept");
    // The image macro is not set either.
    EXPECT_EQ(macros.value("BIN_FILE"), "");
}

// A value never adds an argument: a MAC address with a blank and an option
// stays one argument.
TEST_F(DownloadCommandTest, ValuesStayOneArgument)
{
    settings.MAC = "00:11 --erase-all";
    const TDownloadCommand command = build();
    // Arguments leaves out the program. The MAC with its blank and option is a single element, not
    // two.
    EXPECT_EQ(command.Arguments, QStringList({"-e", "192.168.1.10", "-i", "192.168.1.100", "-m", "00:11 --erase-all",
                                              "Demo.bin"}));
}

TEST_F(DownloadCommandTest, AHostAddressNotOfThisComputerStopsWithTheSetupDialog)
{
    // An empty host and one absent from the fixture's address list are both refused.
    for (const QString host : {"", "192.168.1.99"}) {
        SCOPED_TRACE(host.toStdString());
        dialogs.calls.clear();
        settings.Ethernet = host;
        // An empty command means the download does not start.
        EXPECT_TRUE(build().isEmpty());
        // Exactly one warning is shown, and it quotes the refused host.
        EXPECT_EQ(dialogs.texts("warning"),
                  QStringList{"Selected Host IP address " + host +
                              " is invalid or changed.\rPlease verify it and then click \"OK\" on the configuration "
                              "window."});
        // Nothing is written into the macros before the check stops the build.
        EXPECT_EQ(macros.value("IP_ADDR"), "kept");
        EXPECT_EQ(macros.value("MAC_ADDR"), "");
        EXPECT_EQ(macros.value("ETHERNET"), "");
    }
}

TEST(DownloadCommand, HostAddressesOfThisComputerIncludeLoopback)
{
    // Unlike the fixture's fixed list, this reads the computer's real addresses.
    EXPECT_TRUE(LocalHostAddresses().contains("127.0.0.1"));
}

} // namespace
