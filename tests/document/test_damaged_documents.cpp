// Damaged, odd and deeply nested frame documents: what is refused (with the
// position), what loads with a note of what was dropped, line ends, names with
// line breaks, and the nesting limit.
#include "DocumentTestClasses.h"
#include "TestInstall.h"
#include "document/uFlexBinary.h"
#include "document/uFlexFiler.h"
#include "document/uFlexText.h"
#include "project/uErrors.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Line numbers are given on the right; the cases below refer to them.
const QByteArray kSmallDocument =
    "document Doc\r\n"                  // 1
    "  Width = 100000\r\n"              // 2
    "  object Layer1: THMILayer\r\n"    // 3
    "    ID = 2\r\n"                    // 4
    "  end\r\n"                         // 5
    "  object Main: THMIFrame\r\n"      // 6
    "    ProgramStyle = Standard\r\n"   // 7
    "    object Box: TFlexControl\r\n"  // 8
    "      Hint = (\r\n"                // 9
    "        'a'\r\n"                   // 10
    "        'b' )\r\n"                 // 11
    "      ID = 3\r\n"                  // 12
    "      Layer = Layer1\r\n"          // 13
    "    end\r\n"                       // 14
    "    ID = 4\r\n"                    // 15
    "  end\r\n"                         // 16
    "end\r\n";                          // 17

// Splits on LF, drops the empty piece after the final line end and chops each CR, which gives the
// 17 numbered lines.
QList<QByteArray> SmallLines()
{
    QList<QByteArray> lines = kSmallDocument.split('\n');
    lines.removeLast();  // after the last line end
    for (QByteArray& line : lines)
        line.chop(1);  // CR
    return lines;
}

// The small document with its 1-based line Number replaced by Lines.
QByteArray SmallWith(int Number, const QList<QByteArray>& Lines)
{
    // Number is 1-based. SmallWith(11, {"        'b'"}) drops the closing bracket of the Hint
    // list, so the list stays open.
    QList<QByteArray> lines = SmallLines();
    lines.remove(Number - 1);
    for (qsizetype i = 0; i < Lines.size(); ++i)
        lines.insert(Number - 1 + i, Lines[i]);
    return lines.join("\r\n") + "\r\n";
}

// Splits on LF only, so lines keep their CR. FirstLines(kSmallDocument, 12) ends right after "ID =
// 3" inside Box.
QByteArray FirstLines(const QByteArray& Text, int Count)
{
    return Text.split('\n').mid(0, Count).join('\n') + "\n";
}

// The lines of a text document written one by one in the binary form, as
// they are (blank lines and unknown objects included).
QByteArray LinesInBinary(const QStringList& Lines);

QByteArray LinesInBinary(const QByteArray& Text)
{
    // removeLast drops the empty piece after the final CR LF.
    QStringList lines = QString::fromUtf8(Text).split("\r\n");
    lines.removeLast();
    return LinesInBinary(lines);
}

// Offset of the first command of a binary document with the code Command
// after Skip others of that code.
qsizetype CommandOffset(const QByteArray& Binary, quint16 Command, int Skip)
{
    // Commands begin after the "flexbinary\r\n" header. Each has a 16-bit code and, at offset 4, a
    // 32-bit size that the loop adds to reach the next command.
    qsizetype pos = QByteArray("flexbinary\r\n").size();
    // Skip is only counted down when the code matches, because of the short-circuit, so Skip
    // matching commands are passed over.
    while (qFromLittleEndian<quint16>(Binary.constData() + pos) != Command || Skip-- > 0)
        pos += qFromLittleEndian<qint32>(Binary.constData() + pos + 4);
    return pos;
}

// The object command of "Box" (the third object) of the small document.
qsizetype BoxCommand(const QByteArray& Binary)
{
    // Skips the object commands of Layer1 and Main.
    return CommandOffset(Binary, fbcObject, 2);
}

QByteArray WithBoxCommandSize(QByteArray Binary, qint32 Size)
{
    // Overwrites the size field at offset 4 of Box's command.
    qToLittleEndian<qint32>(Size, Binary.data() + BoxCommand(Binary) + 4);
    return Binary;
}

// Objects nested Depth deep: a frame and groups inside each other; Binary:
// the same lines in the binary form.
QByteArray NestedDocument(int Depth, bool Binary)
{
    QStringList lines{"document Deep", "  object Layer1: THMILayer", "  end"};
    for (int level = 1; level <= Depth; ++level)
        lines << (level == 1 ? QString("object Main: THMIFrame") : QString("object G%1: THMIGroup").arg(level));
    for (int level = 1; level <= Depth; ++level)
        lines << "end";
    lines << "end";
    if (Binary)
        return LinesInBinary(lines);
    return lines.join("\r\n").toUtf8() + "\r\n";
}

QByteArray LinesInBinary(const QStringList& Lines)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TFlexWriter writer(&buffer);
    writer.setBinary(true);
    for (const QString& line : Lines)
        writer.SaveStr(line);
    // Flush so the buffer holds every command before it is read.
    writer.Flush();
    return buffer.data();
}

// Follows the first child down and counts the steps; from Schemes, a frame alone counts as 1.
int DepthOf(TFlexControl* Control)
{
    int depth = 0;
    while (Control->Count() > 0) {
        Control = Control->Control(0);
        ++depth;
    }
    return depth;
}

class DamagedDocuments : public PanelTest {
protected:
    QString WriteDocument(const QByteArray& Bytes)
    {
        // Same path each time, so each case overwrites the previous file.
        const QString path = dir.filePath("frame.hwd");
        WriteTestFile(path, Bytes);
        return path;
    }
    // The document as it loads now: its saved text.
    QByteArray TextOf(const QByteArray& Bytes)
    {
        TFlexPanel other;
        LoadBytes(other, Bytes);
        other.SaveAsBinary = false;
        return SaveBytes(other);
    }

    QTemporaryDir dir;
};

// ---- refused: damaged structure, with the position; the file stays as it was

TEST_F(DamagedDocuments, DamagedStructureIsRefusedWithItsPosition)
{
    const QByteArray binary = LinesInBinary(kSmallDocument);
    // Position text expected for errors found at Box's command.
    const QString boxAt = QStringLiteral("byte %1").arg(BoxCommand(binary));
    // One blank and "x" past MaxLineLength after the line's prefix, so the line is over the limit.
    const QByteArray longLine = "      ID = 3" + QByteArray(TFlexFiler::MaxLineLength, ' ') + "x";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString position;
        const char* what;
    } cases[] = {
        {"unterminated list", SmallWith(11, {"        'b'"}), "line 9", "the list of property \"Hint\" is not closed"},
        {"file ends inside an object", FirstLines(kSmallDocument, 12), "line 8", "object \"Box\" is not closed"},
        {"file ends inside the document", FirstLines(kSmallDocument, 16), "line 1", "the document is not closed"},
        {"file ends inside a skipped block", FirstLines(SmallWith(8, {"    object Radio: THMIRadioGroupWidget"}), 12),
         "line 8", "a skipped block is not closed"},
        {"file ends inside a layer out of place",
         FirstLines(SmallWith(14, {"    end", "    object L2: THMILayer", "      ID = 9"}), 16), "line 15",
         "a skipped block is not closed"},
        {"line over 16 MiB", SmallWith(12, {longLine}), "line 12", "the line is longer than 16 MiB"},
        {"value cut short", SmallWith(2, {"  Width ="}), "line 2",
         "property \"Width\" of Doc: '' is not a valid integer value"},
        {"value of the wrong kind", SmallWith(12, {"      ID = 3x"}), "line 12",
         "property \"ID\" of Box: '3x' is not a valid"},
        {"binary size field below the header", WithBoxCommandSize(binary, 3), boxAt, "has the impossible size 3"},
        {"binary size field past the end", WithBoxCommandSize(binary, 1 << 30), boxAt, "runs past the end of the file"},
        {"binary size field too short for its keys", WithBoxCommandSize(binary, 9), boxAt,
         "has malformed keys or data"},
        {"binary file cut inside a command", binary.left(BoxCommand(binary) + 10), boxAt,
         "runs past the end of the file"},
        {"binary file cut between commands", binary.left(BoxCommand(binary)),
         QStringLiteral("byte %1").arg(CommandOffset(binary, fbcObject, 1)), "object \"Main\" is not closed"},
    };
    // Each load must throw EFlexDataError, with a message that starts with the path and holds the
    // position and the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteDocument(c.bytes);
        try {
            panel.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const EFlexDataError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Frame document \"%1\", ").arg(path))) << e.what();
            EXPECT_TRUE(e.Message().contains(c.position + ": ")) << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.what))) << e.what();
        }
        // The refused file is left byte for byte unchanged.
        EXPECT_EQ(ReadTestFile(path), c.bytes);
        // Nothing of the refused document stays: the panel holds a new one.
        ASSERT_EQ(panel.Schemes()->Count(), 1);
        EXPECT_EQ(panel.Schemes()->Scheme(0)->Count(), 0);
        EXPECT_FALSE(panel.IsLoading());
    }
}

// ---- line ends

TEST_F(DamagedDocuments, CrLfAndCrAloneEndLinesAlike)
{
    // mixed cycles CR LF, LF and CR over the lines.
    const QByteArray expected = TextOf(kSmallDocument);
    QByteArray mixed;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    int i = 0;
    for (const QByteArray& line : SmallLines())
        mixed += line + ends[i++ % 3];
    QByteArray crLfSplit = kSmallDocument;  // a CR LF pair split by the read buffer
    // 65536 blanks after the Width value move that line's CR LF onto the edge of the read buffer.
    crLfSplit.replace("  Width = 100000\r\n", "  Width = 100000" + QByteArray(65536, ' ') + "\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"LF", QByteArray(kSmallDocument).replace("\r\n", "\n")},
        {"CR", QByteArray(kSmallDocument).replace("\r\n", "\r")},
        {"mixed", mixed},
        {"CR LF across the read buffer", crLfSplit},
        {"CR at the very end", QByteArray(kSmallDocument).replace("\r\n", "\r")},
    };
    for (const auto& c : cases) {
        TFlexPanel other;
        LoadBytes(other, c.bytes);
        // Every line-end form loads without notes and saves to the same text as CR LF.
        EXPECT_FALSE(other.HasDroppedContent()) << c.name << other.DroppedContent().join('\n').toStdString();
        EXPECT_EQ(SaveBytes(other), expected) << c.name;
    }
}

// ---- loaded, with a note of what the format skipped

TEST_F(DamagedDocuments, SkippedContentIsNotedWithItsPosition)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList notes;  // each note begins with one of these, in order
        // false for the case whose content the binary form cannot hold, so only the text form is
        // tried.
        bool binaryToo = true;  // the binary form can hold the same content
    } cases[] = {
        {"blank line ending a block", SmallWith(12, {"", "      ID = 3"}),
         {"line 12: a blank line ends object \"Box\" (begun at line 8) early",
          "line 18: the lines from here on follow the end of the document"}},
        {"unknown class", SmallWith(14, {"    end", "    object Radio: THMIRadioGroupWidget", "      ID = 9", "    end"}),
         {"line 15: object \"Radio\" of unknown class \"THMIRadioGroupWidget\" is skipped"}},
        {"object without a class", SmallWith(14, {"    end", "    object Loose", "    end"}),
         {"line 15: object \"Loose\" without a class is skipped"}},
        {"layer inside a frame", SmallWith(14, {"    end", "    object L2: THMILayer", "    end"}),
         {"line 15: layer \"L2\" inside another object is skipped"}},
        {"control outside a frame", SmallWith(16, {"  end", "  object Stray: TFlexControl", "  end"}),
         {"line 17: object \"Stray\" outside a frame is skipped"}},
        {"unknown property", SmallWith(12, {"      Colour = 5", "      ID = 3"}),
         {"line 12: unknown property \"Colour\" of Box is ignored"}},
        {"unknown property block", SmallWith(12, {"      property Pen", "        Width = 2", "      end", "      ID = 3"}),
         {"line 12: unknown property block \"Pen\" of Box is skipped"}},
        {"list line that is no item", SmallWith(10, {"        'a'", "        Width = 5"}),
         {"line 9: a line of the list of property \"Hint\" is no item: Width = 5"}, false},
        {"lines after the end", kSmallDocument + "object Late: TFlexControl\r\nend\r\n",
         {"line 18: the lines from here on follow the end of the document and are ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads as text and, where binaryToo holds, as binary. The file stays unchanged
        // and Box still loads. The binary form is checked only for byte positions, and the text
        // form for each note's beginning.
        for (bool binary : {false, true}) {
            if (binary && !c.binaryToo)
                continue;
            const QString path = WriteDocument(binary ? LinesInBinary(c.bytes) : c.bytes);
            const QByteArray before = ReadTestFile(path);
            panel.LoadFromFile(path);
            EXPECT_EQ(ReadTestFile(path), before);
            EXPECT_TRUE(panel.FindControl("Box")) << "the rest loads";
            const QStringList notes = panel.DroppedContent();
            ASSERT_EQ(notes.size(), c.notes.size()) << notes.join('\n').toStdString();
            for (qsizetype i = 0; i < notes.size(); ++i) {
                if (binary)
                    EXPECT_TRUE(notes[i].startsWith("byte ")) << notes[i].toStdString();
                else
                    EXPECT_TRUE(notes[i].startsWith(c.notes[i])) << notes[i].toStdString();
            }
        }
    }
    // Loading a clean document clears the notes of the previous load.
    panel.LoadFromFile(WriteDocument(kSmallDocument));
    EXPECT_FALSE(panel.HasDroppedContent()) << "a new load starts afresh";

    // Documents as the editor writes them drop nothing.
    const QDir seeds(TTestInstall::sourceDir() + "/fuzz/seeds/document");
    QStringList files;
    for (const QString& name : seeds.entryList({"*.hwd"}, QDir::Files))
        files << seeds.filePath(name);
    files << TTestInstall::sourceDir() + "/examples/Demo/Demo.hwd";
    ASSERT_GE(files.size(), 5);
    for (const QString& file : files) {
        panel.LoadFromFile(file);
        EXPECT_FALSE(panel.HasDroppedContent()) << file.toStdString() << "\n"
                                                << panel.DroppedContent().join('\n').toStdString();
    }
}

TEST_F(DamagedDocuments, NotesAreCappedWithACount)
{
    QList<QByteArray> unknown;
    // 20 more unknown properties than the cap, each giving one note.
    for (int i = 0; i < TFlexFiler::MaxDroppedNotes + 20; ++i)
        unknown << "      Unknown" + QByteArray::number(i) + " = 1";
    LoadBytes(panel, SmallWith(12, unknown + QList<QByteArray>{"      ID = 3"}));
    const QStringList notes = panel.DroppedContent();
    // The cap keeps MaxDroppedNotes notes and adds one line that counts the rest.
    ASSERT_EQ(notes.size(), TFlexFiler::MaxDroppedNotes + 1);
    EXPECT_EQ(notes.last(), "... and 20 more");
}

// ---- line breaks in names and values

TEST_F(DamagedDocuments, LineBreaksInNamesAndValuesSurviveEveryForm)
{
    // Names with CR LF, LF, CR, quotes, hashes and a tab; the document name holds a line break
    // too.
    const QStringList names{"a\r\nb", "x\ny", "it's\nhere", "\r\nx", "cr\r", "'#10'", "#'", "tab\there"};
    panel.Schemes()->setName("Doc\nName");
    for (const QString& name : names)
        create()->setName(name);
    auto* text = static_cast<TFlexText*>(create("TFlexText"));
    text->setName("Text1");
    text->Props()->ByName("Text")->SetPropValue({}, QString("one\r\ntwo"));
    text->Hint()->setItems({"p\nq", "plain", "'#13'", "#'x\\ny'", "back\\slash\r\n"});

    // Checks the document name, the frame's children in order with Text1 last, the text, the hint
    // items, and that nothing was dropped.
    const auto check = [&](TFlexPanel& loaded, const char* form) {
        SCOPED_TRACE(form);
        EXPECT_EQ(loaded.Schemes()->Name(), "Doc\nName");
        TFlexControl* frame = loaded.Schemes()->Scheme(0);
        ASSERT_EQ(frame->Count(), names.size() + 1);
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(frame->Control(int(i))->Name(), names[i]);
        TFlexControl* loadedText = loaded.FindControl("Text1");
        ASSERT_TRUE(loadedText);
        EXPECT_EQ(loadedText->Props()->ByName("Text")->GetPropValue({}).asString(), "one\r\ntwo");
        EXPECT_EQ(loadedText->Hint()->Items(), text->Hint()->Items());
        EXPECT_FALSE(loaded.HasDroppedContent()) << loaded.DroppedContent().join('\n').toStdString();
    };
    // Round trip: save binary, load, save as text, load that, save binary again, which must give
    // the first binary bytes.
    panel.SaveAsBinary = true;
    const QByteArray binary = SaveBytes(panel);
    TFlexPanel fromBinary;
    LoadBytes(fromBinary, binary);
    check(fromBinary, "binary");

    fromBinary.SaveAsBinary = false;
    const QByteArray text1 = SaveBytes(fromBinary);
    for (const QByteArray& line : text1.split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.indexOf('\r') == line.size() - 1) << "one line each: " << line.toStdString();
    TFlexPanel fromText;
    LoadBytes(fromText, text1);
    check(fromText, "text");

    fromText.SaveAsBinary = true;
    EXPECT_EQ(SaveBytes(fromText), binary);
}

// Only #'...' with known escapes decodes. A quoted '#'...'' stays literal, an unknown escape such
// as \q keeps the text as written, and #'a\nb' becomes a, LF, b.
TEST_F(DamagedDocuments, ValuesWithoutLineBreaksReadAsBefore)
{
    // Text that only looks like the form of a value with a line break.
    const struct {
        QByteArray value;
        QString expected;
    } cases[] = {
        {"#'", "#'"},
        {"'#'a\\nb''", "#'a\\nb'"},
        {"'it's'", "it's"},
        {"'a\\nb'", "a\\nb"},
        {"#'no\\qescape'", "#'no\\qescape'"},
        {"#'a\\nb'", "a\nb"},
        {"#'\\r\\n\\\\x'", "\r\n\\x"},
    };
    for (const auto& c : cases) {
        // A minimal document with one text control T whose Text is the case's value.
        LoadBytes(panel, "document D\r\n  object Main: THMIFrame\r\n    object T: THMIText\r\n      Text = " + c.value
                             + "\r\n    end\r\n  end\r\nend\r\n");
        EXPECT_EQ(panel.FindControl("T")->Props()->ByName("Text")->GetPropValue({}).asString(), c.expected)
            << c.value.toStdString();
    }
}

// ---- nesting

TEST_F(DamagedDocuments, NestingBeyondTheLimitIsRefusedInBothForms)
{
    // For each form, exactly the limit loads, and its saved bytes load and save unchanged.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        LoadBytes(panel, NestedDocument(FlexMaxNestingDepth, binary));
        EXPECT_EQ(DepthOf(panel.Schemes()), FlexMaxNestingDepth);
        const QByteArray saved = SaveBytes(panel);
        TFlexPanel again;
        LoadBytes(again, saved);
        EXPECT_EQ(SaveBytes(again), saved);

        // One level past the limit and a depth of 100000 must both be refused.
        for (int depth : {FlexMaxNestingDepth + 1, 100000}) {
            try {
                LoadBytes(panel, NestedDocument(depth, binary));
                ADD_FAILURE() << depth;
            } catch (const EFlexDataError& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("objects nest deeper than %1 levels").arg(FlexMaxNestingDepth)))
                    << e.what();
                EXPECT_TRUE(e.Message().contains(binary ? "byte " : "line 1004:")) << e.what();
            }
            // After a refusal the panel holds a fresh document with an empty frame.
            EXPECT_EQ(panel.Schemes()->Scheme(0)->Count(), 0);
        }
    }
}

TEST_F(DamagedDocuments, ADeepTreeIsFreedAndNotSavedBeyondTheLimit)
{
    auto deep = std::make_unique<TFlexPanel>();
    deep->NewDocument();
    // Builds 3000 controls, each a child of the previous one, while a TNoRecording guard on
    // History is held.
    const auto nest = [&deep](TFlexControl* parent) {
        TNoRecording off(deep->History());
        for (int level = 0; level < 3000; ++level)
            parent = TFlexControl::Create<TFlexControl>(deep.get(), parent, deep->ActiveLayer());
    };
    nest(deep->ActiveScheme());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The tree is deeper than saving allows, so SaveToStream throws.
    EXPECT_THROW(deep->SaveToStream(&buffer), EFlexDataError);
    deep->EmptyDocument();
    EXPECT_EQ(deep->Schemes()->Count(), 0);
    // After EmptyDocument, a new frame gets another deep tree, which the panel must free when it
    // is destroyed.
    nest(TFlexControl::Create<TFlexScheme>(deep.get(), deep->Schemes()));
    deep.reset();  // freeing the panel frees the tree
}

} // namespace
