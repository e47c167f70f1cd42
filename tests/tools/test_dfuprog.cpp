// dfuprog: recorded dfu-util output, played by a stand-in dfu-util first on
// PATH, against what dfuprog prints, its exit code and the command lines it
// gave dfu-util. The image's DFU suffix is checked by the real dfu-suffix.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// DFUPROG_PROGRAM comes from the build as a string literal naming the dfuprog under test.
const QString kDfuprog = QStringLiteral(DFUPROG_PROGRAM);

// The start of dfu-util's output up to the transfer, shared by the cases that reach a device in
// DFU mode.
const QByteArray kBanner = "dfu-util 0.11\n\n"
                           "dfu-util: Warning: Invalid DFU suffix signature\n"
                           "dfu-util: A valid DFU suffix will be required in a future dfu-util release\n"
                           "Opening DFU capable USB device...\nDevice ID 0483:df11\nDevice DFU version 011a\n"
                           "Claiming USB DFU Interface...\nSetting Alternate Interface #0 ...\n"
                           "Determining device status...\n"
                           "DFU state(2) = dfuIDLE, status(0) = No error condition is present\n"
                           "DFU mode device DFU version 011a\nDevice returned transfer size 2048\n"
                           "DfuSe interface name: \"Internal Flash  \"\n";
// A 6144-byte download reported in \r-separated progress lines: erase at 2048, 4096 and 6144
// bytes, then download at 3072 and 6144.
const QByteArray kTransfer = "Downloading element to address = 0x00004000, size = 6144\n"
                             "Erase   \t[=========                ]  33%         2048 bytes\r"
                             "Erase   \t[=================        ]  66%         4096 bytes\r"
                             "Erase   \t[=========================] 100%         6144 bytes\n"
                             "Erase    done.\n"
                             "Download\t[============             ]  50%         3072 bytes\r"
                             "Download\t[=========================] 100%         6144 bytes\n"
                             "Download done.\nFile downloaded successfully\n";
// How dfuprog retells kTransfer: the three erase steps of 2048 bytes become pages 1 to 3, and each
// download step becomes a percentage line and a "done/total" byte line (50% gives "3072/6144").
const char* const kProgress = "Erasing Page 1\nErasing Page 2\nErasing Page 3\n"
                              "Programming...50%\n3072/6144\nProgramming...100%\n6144/6144\n";

struct DfuCase {
    const char* name;
    QByteArray recorded;  // dfu-util's output
    int dfuUtilExit;
    QString printed;      // what dfuprog prints after its first line
    int exitCode;
};

class DfuprogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips every test of the fixture before any files are made when the real dfu-suffix,
        // needed for the suffix test, is missing.
        if (QStandardPaths::findExecutable("dfu-suffix").isEmpty())
            GTEST_SKIP() << "dfu-suffix (dfu-util) is not installed";
        QDir().mkpath(dir.filePath("bin"));
        writeFile("bin/dfu-util", "#!/bin/sh\nhere=$(dirname \"$0\")\necho \"$*\" >> \"$here/calls\"\n"
                                  "cat \"$here/output\"\nexit $(cat \"$here/rc\")\n");
        // Owner execute is needed for the shell to run the script when dfuprog finds it on PATH.
        QFile::setPermissions(dir.filePath("bin/dfu-util"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // 6144 bytes, the size the recorded transfer reports, so the first line dfuprog prints
        // says "(6144 bytes)".
        image = QByteArray(6144, '\x5a');
        writeFile("Demo.bin", image);
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void record(const QByteArray& output, int exitCode)
    {
        writeFile("bin/output", output);
        writeFile("bin/rc", QByteArray::number(exitCode));
        // Clears earlier calls so calls() reports only the runs that follow.
        QFile::remove(dir.filePath("bin/calls"));
    }
    QStringList calls() const
    {
        QFile f(dir.filePath("bin/calls"));
        // No calls file means dfu-util was never run, which gives an empty list.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    }
    // Runs dfuprog in the folder with the stand-in first on PATH.
    std::pair<int, QString> run(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        // Standard output and error are merged, so the expected text mixes progress lines and
        // error lines in the order written.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(kDfuprog, args);
        // Twenty seconds; the exit code and text are read even after a timeout, so a hang shows up
        // as a failed expectation here.
        EXPECT_TRUE(p.waitForFinished(20000));
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }

    // Removed with its contents when the fixture is destroyed, after each test.
    QTemporaryDir dir;
    QByteArray image;
};

TEST_F(DfuprogTest, DownloadTellsDfuUtilsProgressAndJudgesItsEnd)
{
    // Success prints the translated progress and "Done."; a dfu-util error before or during the
    // transfer becomes "dfuprog: error:" and exit 1; an error after the download ("errors after
    // completion") is reported as ignored and dfuprog still exits 0; an empty output with exit 3
    // gives a message built from the exit code.
    const DfuCase cases[] = {
        {"success", kBanner + kTransfer + "Submitting leave request...\nTransitioning to dfuMANIFEST state\n", 0,
         QString(kProgress) + "Done.\n", 0},
        {"no device", "dfu-util 0.11\n\ndfu-util: No DFU capable USB device available\n", 74,
         "dfuprog: error: No DFU capable USB device available\n", 1},
        {"errors after completion", kBanner + kTransfer + "Submitting leave request...\n"
                                    "dfu-util: Error during download get_status\n", 74,
         QString(kProgress) + "Error DFU_ERROR_LEAVE (ignored): Error during download get_status\nDone.\n", 0},
        {"failure during the transfer", kBanner + "Downloading element to address = 0x00004000, size = 6144\n"
                                        "Download\t[======                   ]  25%         1536 bytes\r"
                                        "dfu-util: Error during download\n", 74,
         "Programming...25%\n1536/6144\ndfuprog: error: Error during download\n", 1},
        {"a failure without a message", "", 3, "dfuprog: error: dfu-util failed (exit code 3)\n", 1},
    };
    for (const DfuCase& c : cases) {
        // Names the case in any failure message from this loop.
        SCOPED_TRACE(c.name);
        record(c.recorded, c.dfuUtilExit);
        const auto [exitCode, printed] = run({"-f", "Demo.bin", "-a", "0x4000"});
        EXPECT_EQ(exitCode, c.exitCode);
        // The first line always names the file, its size and the address as given, whatever
        // dfu-util does afterwards.
        EXPECT_EQ(printed, "Downloading Demo.bin (6144 bytes) to 0x4000\n" + c.printed);
        // Exactly one dfu-util call in every case: alternate setting 0, the address with ":leave",
        // and the file.
        EXPECT_EQ(calls(), QStringList{"-a 0 -s 0x4000:leave -D Demo.bin"});
    }
}

// "-m" runs "dfu-util -e" once; exit 0 with the panel reported in download mode, or dfu-util's
// error line and exit 1 when no device answers.
TEST_F(DfuprogTest, SwitchingToDownloadMode)
{
    record("dfu-util 0.11\n\nOpening DFU capable USB device...\nDevice ID 0483:5740\n", 0);
    auto [exitCode, printed] = run({"-m"});
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(printed, "Switching the panel to USB download mode\nThe panel is in USB download mode\n");
    EXPECT_EQ(calls(), QStringList{"-e"});

    record("dfu-util 0.11\n\ndfu-util: No DFU capable USB device available\n", 74);
    // Assigns to the structured bindings from the first run so the second run reuses them.
    std::tie(exitCode, printed) = run({"-m"});
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(printed.endsWith("dfuprog: error: No DFU capable USB device available\n")) << printed.toStdString();
}

// The firmware update names its image with Windows separators; an image with
// a whole DFU suffix goes, one whose suffix is damaged does not.
TEST_F(DfuprogTest, ImagesAndTheirSuffix)
{
    // dfu-suffix -a appends a DFU suffix to the copy of the image, so the first run sees a whole
    // suffix.
    QDir().mkpath(dir.filePath("boot/M"));
    writeFile("boot/M/Sabrix8_M.bin", image);
    QProcess suffix;
    suffix.start("dfu-suffix", {"-a", dir.filePath("boot/M/Sabrix8_M.bin")});
    ASSERT_TRUE(suffix.waitForFinished(10000));
    ASSERT_EQ(suffix.exitCode(), 0);
    record(kTransfer, 0);
    // A path with backslashes reaches dfu-util with forward slashes, as the expected call shows.
    auto [exitCode, printed] = run({"-a", "0x1800", "-f", ".\\boot\\M\\Sabrix8_M.bin"});
    EXPECT_EQ(exitCode, 0) << printed.toStdString();
    EXPECT_EQ(calls(), QStringList{"-a 0 -s 0x1800:leave -D ./boot/M/Sabrix8_M.bin"});

    QFile f(dir.filePath("boot/M/Sabrix8_M.bin"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Overwrites the file's last byte, which lies in the suffix just added, so the suffix no
    // longer checks.
    f.seek(f.size() - 1);
    f.write("\x00", 1);
    f.close();
    record(kTransfer, 0);
    std::tie(exitCode, printed) = run({"-f", "boot/M/Sabrix8_M.bin", "-a", "0x1800"});
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(printed.contains("error: the DFU suffix of boot/M/Sabrix8_M.bin is damaged")) << printed.toStdString();
    // dfu-util is never called once the suffix is found damaged.
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(DfuprogTest, RefusesWhatItCannotDo)
{
    // No arguments, a file without an address, or an unknown option are usage errors with exit 2;
    // an image that is missing exits 1.
    const std::pair<QStringList, int> cases[] = {
        {{}, 2}, {{"-f", "Demo.bin"}, 2}, {{"-x"}, 2}, {{"-f", "Missing.bin", "-a", "0x4000"}, 1}};
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        record("", 0);
        const auto [exitCode, printed] = run(args);
        EXPECT_EQ(exitCode, expected);
        EXPECT_TRUE(printed.startsWith("dfuprog: error: ")) << printed.toStdString();
        EXPECT_TRUE(calls().isEmpty());
    }
}

} // namespace
