// The frame-document verbs on documents that lose content in loading or that
// are damaged: nothing is written over them, and the message says why.
#include "CliFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test writes a frame document under the installation's Projects/Frames folder, runs verbs on
// it, and then checks the exit code, the standard error text and the bytes left on disk. The Radio
// object in kWithUnknownObject has a class that loading skips. The second test makes a damaged
// copy of this same text. A case table pairs each argument list with the file its verb would
// write, so one loop holds every verb to the same checks.
const QByteArray kWithUnknownObject =
    "document Doc\r\n"
    "  object Layer1: THMILayer\r\n"
    "  end\r\n"
    "  object Main: THMIFrame\r\n"
    "    object Radio: THMIRadioGroupWidget\r\n"
    "      ID = 3\r\n"
    "    end\r\n"
    "    object Box: TFlexControl\r\n"
    "      ID = 4\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

class CliFrameDocuments : public CliFixture {
protected:
    QString writeDocument(const QString& name, const QByteArray& bytes)
    {
        const QString path = install.path("Projects/Frames/" + name);
        WriteTestFile(path, bytes);
        return path;
    }
};

TEST_F(CliFrameDocuments, DroppedContentIsNotWrittenOver)
{
    const QString file = writeDocument("dropped.hwd", kWithUnknownObject);
    // Nothing should ever create out, so its absence after each case shows that neither converter
    // wrote anything.
    const QString out = file + ".out";
    const struct {
        QStringList args;
        QString target;
    } cases[] = {
        {{"resave", file}, file},
        {{"hwd-convert", "--binary", file, out}, out},
        {{"hwd-convert", "--text", file, out}, out},
    };
    for (const auto& c : cases) {
        const TRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("\"%1\" is not written: opening \"%2\" skipped content").arg(c.target, file)))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("line 5: object \"Radio\" of unknown class \"THMIRadioGroupWidget\" is skipped"))
            << r.err.toStdString();
        // resave would write in place, so the unchanged bytes show that it refused too.
        EXPECT_EQ(ReadTestFile(file), kWithUnknownObject);
        EXPECT_FALSE(QFile::exists(out));
    }
    // Printing the text writes nothing: it shows what loaded and says what did not.
    const TRun printed = run({"hwd-text", file});
    EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.out.contains("object Box: TFlexControl"));
    EXPECT_FALSE(printed.out.contains("Radio"));
    EXPECT_TRUE(printed.err.contains("unknown class")) << printed.err.toStdString();
}

TEST_F(CliFrameDocuments, DamagedDocumentsAreRefusedWithThePosition)
{
    QByteArray truncated = kWithUnknownObject;
    truncated.replace("Radio: THMIRadioGroupWidget", "Radio: TFlexControl");
    truncated.chop(QByteArray("  end\r\nend\r\n").size());
    // A frame and 1000 groups inside each other: the last group is the 1001st level.
    const QByteArray deep = "document Deep\r\nobject Main: THMIFrame\r\n" + QByteArray("object G: THMIGroup\r\n").repeated(1000)
                            + QByteArray("end\r\n").repeated(1002);
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"truncated", truncated, "line 4: object \"Main\" is not closed before the end of the file."},
        {"too deep", deep, "line 1002: objects nest deeper than 1000 levels."},
    };
    for (const auto& c : cases) {
        const QString file = writeDocument(QString::fromLatin1(c.name) + ".hwd", c.bytes);
        for (const QStringList& args : {QStringList{"resave", file}, QStringList{"hwd-text", file},
                                        QStringList{"hwd-convert", "--binary", file, file + ".out"}}) {
            const TRun r = run(args);
            EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("Frame document \"%1\", ").arg(file) + c.message))
                << r.err.toStdString();
            // Unlike the skipped-content case, hwd-text prints nothing when it refuses a document.
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
        // This runs only after all three verbs, so none of them changed the file.
        EXPECT_EQ(ReadTestFile(file), c.bytes) << c.name;
        EXPECT_FALSE(QFile::exists(file + ".out")) << c.name;
    }
}

} // namespace
