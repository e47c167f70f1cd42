// The line reader and writer of frame documents in the text form.
#include "FilerLines.h"
#include "project/uErrors.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

struct KeywordCase {
    const char* line;
    const char* keyword;
    bool begins;
};

// A line matches when the shorter of line and keyword is a prefix of the longer one, with case
// counted. So "en" and "endless" both match "end", "End" does not, and an empty line matches every
// keyword.
TEST(FilerKeyword, ShorterOfLineAndKeywordIsPrefixWithCase)
{
    const KeywordCase cases[] = {
        {"", fkEnd, true},  // an empty line is every keyword
        {"", fkObject, true},
        {"end", fkEnd, true},
        {"endless", fkEnd, true},
        {"en", fkEnd, true},
        {"End", fkEnd, false},
        {"ending = 1", fkObject, false},
        {"objects", fkObject, true},
        {"object Box1: THMIBox", fkObject, true},
        {"obj", fkObject, true},
        {"Object Box1: THMIBox", fkObject, false},
        {"property Font", fkProperty, true},
        {"property Font", fkObject, false},
        {"document Frames", fkDocument, true},
        {"flexbinary", fkBinary, true},
        {"flex", fkBinary, true},
        {"Width = 5", fkEnd, false},
    };
    for (const KeywordCase& c : cases)
        EXPECT_EQ(StrBeginsWith(QString::fromUtf8(c.line), c.keyword), c.begins) << c.line << " / " << c.keyword;
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

// CR, LF and CR LF each end a line. Blanks and control characters are trimmed at both ends but
// kept inside. A leading byte-order mark is dropped, and bytes that are not UTF-8 are read as
// Latin-1. For "a\r\nb\n\rc\r", LF then CR are two ends, which gives a, b, an empty line and c.
TEST(FilerText, LinesAreSplitAndTrimmed)
{
    const ReadCase cases[] = {
        {"CR LF", "document A\r\n  Width = 5\r\nend\r\n", {"document A", "Width = 5", "end"}},
        {"LF alone", "document A\n  Width = 5\nend\n", {"document A", "Width = 5", "end"}},
        {"last line without line end", "a\nb", {"a", "b"}},
        {"empty lines kept", "a\n\n\r\n  \t\nb\n", {"a", "", "", "", "b"}},
        {"blanks and control characters at both ends", " \t\x01x = 'a b'\x1f \r\n", {"x = 'a b'"}},
        {"inner control characters stay", "a\tb\x01" "c\n", {"a\tb\x01" "c"}},
        {"CR alone ends a line", "a\rb\r\rc", {"a", "b", "", "c"}},
        {"CR LF is one line end", "a\r\nb\n\rc\r", {"a", "b", "", "c"}},
        {"byte-order mark skipped", "\xEF\xBB\xBF" "document A\n", {"document A"}},
        {"UTF-8", "Text = Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\n", {QString::fromUtf8("Text = Grüße €")}},
        {"not UTF-8 read as Latin-1", "Text = Gr\xFC\xDF" "e\n", {QString::fromLatin1("Text = Gr\xFC\xDF" "e")}},
        {"empty stream", "", {}},
        {"single line end", "\n", {""}},
    };
    for (const ReadCase& c : cases) {
        const TReadLines read = ReadFilerLines(c.bytes);
        EXPECT_EQ(read.lines, c.lines) << c.name;
        EXPECT_FALSE(read.damaged) << c.name;
    }
}

TEST(FilerText, LineLongerThanTheReadBufferIsWhole)
{
    // 200000 bytes, far longer than any single read, must still come back as one line.
    const QByteArray longText(200000, 'A');
    const TReadLines read = ReadFilerLines("Data = {\n" + longText + " }\r\nend\n");
    ASSERT_EQ(read.lines.size(), 3);
    EXPECT_EQ(read.lines[1], QString::fromLatin1(longText + " }"));
    EXPECT_EQ(read.lines[2], "end");
}

// A stream of 'x' that never ends and never holds a line end.
class TEndlessDevice : public QIODevice {
public:
    // The device opens itself read-only, so a reader can use it as soon as it is built.
    TEndlessDevice() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Every request is filled completely with 'x' and reported as fully read, so no end of
        // data and no line end ever come.
        std::memset(data, 'x', size_t(maxSize));
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// The reader must stop on a line that never ends instead of reading forever. The read fails with
// an empty result, the stream counts as damaged and ended, and any later read fails too.
TEST(FilerText, EndlessLineEndsTheStreamAsDamage)
{
    TEndlessDevice device;
    TFlexReader filer(&device);
    QString line;
    EXPECT_FALSE(filer.LoadStrCheck(line));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(filer.Damaged());
    EXPECT_TRUE(filer.IsEndOfStream());
    EXPECT_FALSE(filer.LoadStrCheck(line));
}

TEST(FilerText, ReaderAtTheEnd)
{
    TMemoryReader reader("end\n");
    TFlexReader& filer = reader.filer;
    EXPECT_FALSE(filer.IsEndOfStream());
    EXPECT_EQ(filer.LoadStr(), "end");
    EXPECT_TRUE(filer.IsEndOfStream());
    QString line = "stale";
    // A failed read clears the caller's string, so no text from an earlier line is left behind.
    EXPECT_FALSE(filer.LoadStrCheck(line));
    EXPECT_TRUE(line.isEmpty());
    // At the end, LoadStr returns a null string instead of throwing, and plain end of data is not
    // counted as damage.
    EXPECT_EQ(filer.LoadStr(), QString());
    EXPECT_FALSE(filer.Damaged());
}

TEST(FilerText, GarbageBytesNeverStopReading)
{
    QByteArray bytes;
    // The bytes come from a fixed-seed generator, so the input is the same on every run.
    quint32 seed = 12345;
    for (int i = 0; i < 300000; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.append(char(seed >> 16));
    }
    const TReadLines read = ReadFilerLines(bytes);
    // Every CR or LF ends a line, but a CR LF pair ends only one. One more line is counted when
    // the bytes do not end in a line end.
    const qsizetype lineEnds = bytes.count('\n') + bytes.count('\r') - bytes.count("\r\n");
    EXPECT_EQ(read.lines.size(), lineEnds + (bytes.endsWith('\n') || bytes.endsWith('\r') ? 0 : 1));
    EXPECT_FALSE(read.damaged);
}

TEST(FilerText, WriterWritesUtf8WithCrLf)
{
    const QByteArray bytes =
        WriteFilerLines({"document A", QString::fromUtf8("  Text = Grüße"), "  object Box1: THMIBox", "  end", "end"}, false);
    EXPECT_EQ(bytes, "document A\r\n  Text = Gr\xC3\xBC\xC3\x9F" "e\r\n  object Box1: THMIBox\r\n  end\r\nend\r\n");
}

TEST(FilerText, WritingToARefusingStreamThrows)
{
    QBuffer buf;
    buf.open(QIODevice::ReadOnly);
    TFlexWriter filer(&buf);
    // SaveStr on the read-only buffer does not throw. The failure surfaces at Flush as EFileError.
    filer.SaveStr("document A");
    EXPECT_THROW(filer.Flush(), EFileError);
}

TEST(FilerText, PlainFilerRewindsToReadWhatItWrote)
{
    for (const bool binary : {false, true}) {
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        TFlexFiler filer(&buf);
        filer.setBinary(binary);
        for (const char* line : {"Width = 5", "Hint = 'a b'", "end"})
            filer.SaveStr(line);
        filer.Rewind();
        QString line = filer.LoadStr();
        // In binary mode the first line read back is the "flexbinary" header, after which the
        // reader must be switched to binary. The text form has no header.
        if (line == QLatin1String(fkBinary)) {
            filer.setBinary(true);
            line = filer.LoadStr();
        }
        EXPECT_EQ(line, "Width = 5") << binary;
        EXPECT_EQ(filer.LoadStr(), "Hint = 'a b'") << binary;
        EXPECT_EQ(filer.LoadStr(), "end") << binary;
        EXPECT_TRUE(filer.IsEndOfStream()) << binary;
    }
}

TEST(FilerText, LoadProgressEndsAtHundred)
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "Left = " + QByteArray::number(i) + "\r\n";
    TMemoryReader reader(bytes);
    TFlexReader& filer = reader.filer;
    std::vector<int> seen;
    // Every report comes with ppLoad. The recorded percents must never fall, and the last one must
    // be 100.
    filer.OnProgress = [&](TFlexFiler*, int percent, TFlexFilerProcess process) {
        EXPECT_EQ(process, ppLoad);
        seen.push_back(percent);
    };
    QString line;
    while (filer.LoadStrCheck(line)) {
    }
    // After the last line, the total and the loaded count both equal the byte count.
    EXPECT_EQ(filer.Total(), bytes.size());
    EXPECT_EQ(filer.Loaded(), bytes.size());
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
}

// ---- skipping ----

struct SkipCase {
    const char* name;
    QByteArray text;     // begins with the line that opens the skipped block
    const char* after;   // the line read after skipping; null: the stream has ended
};

// Given the block's opening line, CheckLoadSkipToEnd reads on until the matching end. Each nested
// object or property line opens a further level. "Lines = (" does not open one. In "keyword
// prefixes count", "objects" opens level 2, "e" closes it and "endless" closes the block, so After
// is read next.
TEST(FilerSkip, SkipsToTheEndThatClosesTheBlock)
{
    const SkipCase cases[] = {
        {"flat", "object A: T\n  Width = 1\nend\nAfter\n", "After"},
        {"nested objects and properties",
         "object A: THMIFrame\n  object B: THMIBox\n    property Font\n      property Sub\n        Size = 3\n      end\n"
         "    end\n    Lines = (\n      'x' )\n  end\n  Width = 1\nend\nAfter\n",
         "After"},
        {"a blank line closes a block", "object A: T\n  Width = 1\n\nAfter\n", "After"},
        {"keyword prefixes count", "property P\n  objects\n  e\n  endless\nAfter\n", "After"},
        {"stream ends inside", "object A: T\n  object B: T\n    Width = 1\n", nullptr},
    };
    for (const SkipCase& c : cases) {
        TMemoryReader reader(c.text);
        TFlexReader& filer = reader.filer;
        if (!c.after) {
            // A block that the stream ends inside is damage, reported where it began.
            try {
                filer.CheckLoadSkipToEnd(filer.LoadStr());
                ADD_FAILURE() << c.name;
            } catch (const EFlexDataError& e) {
                EXPECT_EQ(e.Message(), "Frame document, line 1: a skipped block is not closed before the end of the file.");
            }
            EXPECT_TRUE(filer.IsEndOfStream()) << c.name;
            continue;
        }
        // A true result means the block was skipped and the next read starts after its end.
        ASSERT_TRUE(filer.CheckLoadSkipToEnd(filer.LoadStr())) << c.name;
        QString line;
        EXPECT_TRUE(filer.LoadStrCheck(line)) << c.name;
        EXPECT_EQ(line, c.after) << c.name;
    }
}

TEST(FilerSkip, OnlyBlockLinesAreSkipped)
{
    TMemoryReader reader("Width = 1\n\nNext\n");
    TFlexReader& filer = reader.filer;
    // A line that opens no block returns false without reading further. The empty line counts as
    // an end, which is not an opening either, so "Next" is still the next line.
    EXPECT_FALSE(filer.CheckLoadSkipToEnd(filer.LoadStr()));
    EXPECT_FALSE(filer.CheckLoadSkipToEnd(filer.LoadStr()));  // an empty line is an "end"
    EXPECT_EQ(filer.LoadStr(), "Next");
}

} // namespace
