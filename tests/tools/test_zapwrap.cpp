// zapwrap: the header of docs/bix-format.md, its checksum, each mode, and the
// refusals that must leave no (or the old) output behind.
#include "CaseName.h"
#include "ToolRefusal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The path of the zapwrap binary, fixed at build time by the ZAPWRAP_PROGRAM macro.
const QString kZapwrap = QStringLiteral(ZAPWRAP_PROGRAM);

// The standard reflected CRC-32: start with all ones, XOR in each byte, shift eight times with
// polynomial 0xEDB88320, and complement the result.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Uses different constants from the support file's Pattern. Byte i is (i*131 + seed*7 + i/256) mod
// 256.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 7 + i / 256) & 0xFF);
    return bytes;
}

class ZapwrapTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        // Creates the parent folders first, so a name such as "project/demo.bin" also creates
        // project.
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        // A file that cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST(ZapwrapChecksum, IsTheCommonCrc32)
{
    // 0xCBF43926 is the published check value of CRC-32 for "123456789".
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
}

struct TModeCase {
    const char* Mode;
    // Whether imgd.bin has to follow the program bytes in the payload.
    bool WithPictures;
};

class ZapwrapModes : public ZapwrapTest, public ::testing::WithParamInterface<TModeCase> {};

// Expected layout is 16 header bytes followed by the payload. The header holds "VX", the byte 1,
// the mode byte, then little-endian 32-bit fields at offset 4 (program length), offset 8 (picture
// length) and offset 12 (checksum). Mode 5 gives 16+5000+777 = 5793 bytes.
TEST_P(ZapwrapModes, HeaderLengthsAndChecksum)
{
    const QByteArray program = pattern(5000, 1);
    const QByteArray pictures = pattern(777, 2);
    write("project/demo.bin", program);
    write("project/imgd.bin", pictures);

    // Run from another folder: the picture data is found beside the image.
    const TProgramRun run = RunProgram(kZapwrap, {path("project/demo.bin"), path("project/demo.bix"), GetParam().Mode},
                                        dir.path());
    ASSERT_TRUE(run.Finished);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    EXPECT_TRUE(run.Err.isEmpty());

    const QByteArray bix = read("project/demo.bix");
    const QByteArray payload = GetParam().WithPictures ? program + pictures : program;
    ASSERT_EQ(bix.size(), 16 + payload.size());
    const auto* header = reinterpret_cast<const uchar*>(bix.constData());
    EXPECT_EQ(bix.left(2), "VX");
    EXPECT_EQ(header[2], 1);
    // The mode byte is the numeric value of the mode text passed on the command line.
    EXPECT_EQ(header[3], QByteArray(GetParam().Mode).toInt());
    EXPECT_EQ(qFromLittleEndian<quint32>(header + 4), quint32(program.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(header + 8), GetParam().WithPictures ? quint32(pictures.size()) : 0u);
    // The checksum covers the first 12 header bytes plus the payload, so its own field is not
    // included.
    EXPECT_EQ(qFromLittleEndian<quint32>(header + 12), crc32(bix.left(12) + payload));
    EXPECT_EQ(bix.mid(16), payload);
}

INSTANTIATE_TEST_SUITE_P(Tools, ZapwrapModes,
                         ::testing::Values(TModeCase{"0", false}, TModeCase{"1", false}, TModeCase{"5", true}),
                         [](const auto& info) { return TestCaseName(std::string("Mode") + info.param.Mode); });

// A 3-byte program with an empty imgd.bin gives 16+3 = 19 bytes, and a picture length of 0.
TEST_F(ZapwrapTest, ModeFiveTakesEmptyPictureDataInTheCurrentFolder)
{
    write("demo.bin", "\x01\x02\x03");
    write("imgd.bin", "");
    const TProgramRun run = RunProgram(kZapwrap, {"demo.bin", "demo.bix", "5"}, dir.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    const QByteArray bix = read("demo.bix");
    ASSERT_EQ(bix.size(), 19);
    EXPECT_EQ(qFromLittleEndian<quint32>(bix.constData() + 8), 0u);
}

TEST_F(ZapwrapTest, RefusalsLeaveTheOldImageAlone)
{
    write("demo.bin", pattern(100, 3));
    write("empty.bin", "");
    write("other/lonely.bin", pattern(10, 4));
    // Exit code 2 marks wrong usage or an unknown mode. Exit code 1 marks a file that is missing,
    // empty or cannot be created.
    const TRefusal cases[] = {
        {{}, 2, "usage: zapwrap <image.bin> <image.bix> <mode>"},
        {{"demo.bin", "old.bix"}, 2, "usage:"},
        {{"demo.bin", "old.bix", "0", "1"}, 2, "usage:"},
        {{"demo.bin", "old.bix", "2"}, 2, "unknown mode \"2\""},
        {{"demo.bin", "old.bix", "x"}, 2, "unknown mode \"x\""},
        {{"demo.bin", "old.bix", ""}, 2, "unknown mode \"\""},
        {{"missing.bin", "old.bix", "0"}, 1, "cannot open missing.bin"},
        {{"empty.bin", "old.bix", "1"}, 1, "empty.bin is empty"},
        {{"other/lonely.bin", "old.bix", "5"}, 1, "mode 5 needs the picture data imgd.bin"},
        {{"demo.bin", "no/such/folder/x.bix", "0"}, 1, "cannot create"},
    };
    for (const TRefusal& c : cases) {
        // old.bix is rewritten before every case, so each case is checked against the same old
        // contents.
        write("old.bix", "old image");
        ExpectRefused(kZapwrap, "zapwrap", c, dir.path());
        EXPECT_EQ(read("old.bix"), "old image") << c.Message;
    }
    // No leftover file matching *.tmp* may remain. Only the top level of dir is listed.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.tmp*"}), QStringList());
}

} // namespace
