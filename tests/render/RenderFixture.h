#pragma once
// A render fixture: the test installation gets the panel model PANEL-X (its
// profile, its profile folder with makefile, makefile.inc and main.c, and the
// system settings the generators read); a project of that model is opened
// from project-file text, and a frame document with named frames is built.
#include "../project/ProjectTestFixture.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uIniObject.h"
#include "project/uPadDriver.h"
#include "render/uRender.h"
#include "render/uRenderContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>
#include <vector>

// Makes a folder the process's current folder for the lifetime of the object.
class TInFolder {
public:
    explicit TInFolder(const QString& folder) : FPrevious(QDir::currentPath()) { EXPECT_TRUE(QDir::setCurrent(folder)); }
    ~TInFolder() { QDir::setCurrent(FPrevious); }
    TInFolder(const TInFolder&) = delete;
    TInFolder& operator=(const TInFolder&) = delete;

private:
    QString FPrevious;
};

[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class RenderTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        writeProfile();
        writeSystemSettings();
        document.EmptyDocument();
    }

    // Opens a project of model PANEL-X whose project file holds these elements
    // besides the driver line (in a fresh project item tree).
    void openProject(const QString& elements = QString())
    {
        Tdm().CloseProject();
        Tdm().InitProject(&tree);
        openText(ProjectXml(QStringLiteral("  <Driver Name=\"PANEL-X\" Orientation=\"Landscape\" />\r\n") + elements));
    }

    void setFrames(const QStringList& names)
    {
        document.EmptyDocument();
        for (const QString& name : names)
            TFlexControl::Create<TFlexScheme>(&document, document.Schemes())->setName(name);
    }

    // The context of a render of the open project and the document, made as
    // the command line makes it.
    TRenderContext context() { return MakeRenderContext(Tdm(), &document); }

    // Renders the document; returns the progress calls as (done, total).
    std::vector<std::pair<int, int>> render()
    {
        std::vector<std::pair<int, int>> calls;
        RenderProject(context(), [&calls](int done, int total, const QString& message) {
            EXPECT_TRUE(message.isEmpty());
            calls.emplace_back(done, total);
        });
        return calls;
    }

    QString projectPath(const QString& name) const { return Tdm().ProjectDir() + name; }
    QByteArray bytes(const QString& name) const { return ReadTestFile(projectPath(name)); }
    // The file as text without its byte-order mark, for readable comparisons
    // (which files have one is checked on its own).
    QString text(const QString& name) const
    {
        QString t = QString::fromUtf8(bytes(name));
        return t.startsWith(QChar(0xFEFF)) ? t.mid(1) : t;
    }
    // The lines of a generated file (split at CR LF; the line end after the
    // last line gives no line).
    QStringList lines(const QString& name) const
    {
        QStringList result = text(name).split(QStringLiteral("\r\n"));
        EXPECT_EQ(result.last(), QString()) << name.toStdString() << " must end with CR LF";
        result.removeLast();
        return result;
    }
    QString profileFile(const QString& name) const { return install->bin() + "Profiles/PANEL-X/" + name; }
    TIniObject& systemIni() const { return *Tdm().SystemIni(); }
    TIniObject& profileIni() const { return *Tdm().PadDriver()->DriverIni(); }

    TFlexPanel document;

private:
    void writeProfile()
    {
        WriteTestFile(install->bin() + "Profiles/PANEL-X.ini",
                      "[System]\r\nDownloadInterface=ethernet\r\nBIX=2\r\n"
                      "[Resources]\r\nDisplay=Landscape,Portrait\r\nInterfaces=TCPIP,COM1\r\n"
                      "[Landscape]\r\nDocWidth=480\r\nDocHeight=272\r\n"
                      "[Library]\r\n${ROOT}/lib/$PAD_TYPE/libgrw.a\r\n$ROOT/lib/common.a\r\n"
                      "[Velmaris.h]\r\n#include \"hmi_$PAD_TYPE.h\"\r\n#define TOUCH \"$TOUCH_DRIVER\"\r\n");
        WriteTestFile(profileFile("makefile"),
                      "# PANEL-X firmware\r\ninclude default.mk\r\ninclude frames.mk\r\n\r\n"
                      "${TARGET}.axf:\r\n\tarm-none-eabi-gcc -o $@ $^\r\n\tZapWrap.EXE ${TARGET}.bin out.bix 5\r\n");
        WriteTestFile(profileFile("makefile.inc"), "imgd.bix: imgd.bin\n\t@zapwrap.exe imgd.bin imgd.bix\n");
        WriteTestFile(profileFile("main.c"),
                      "#include \"velmaris.h\"\r\n"
                      "const char *title = \"$APPLICATION_TITLE\"; /* model $MODEL_NUM */\r\n"
                      "int dhcp = $USE_DHCP, orientation = $ORIENTATION;\r\n"
                      "unsigned char ip[] = {$DEFAULT_IPADDR}, mask[] = {$DEFAULT_NET_MASK}, gw[] = {${DEFAULT_GATEWAY_ADDR}};\r\n"
                      "#define COST $(PRICE)$UNKNOWN\r\n");
    }

    void writeSystemSettings()
    {
        systemIni().WriteSectionLines(QStringLiteral("RenderResFiles"), {QStringLiteral("makefile"), QStringLiteral("makefile.inc")});
        systemIni().WriteString(QStringLiteral("ModelNumber"), QStringLiteral("PANEL-X"), QStringLiteral("7010"));
        systemIni().WriteString(QStringLiteral("SerialController"), QStringLiteral("PORT"), QStringLiteral("3"));
        systemIni().WriteString(QStringLiteral("EthernetController"), QStringLiteral("DOWNLOAD_IP"), QStringLiteral("10.0.0.5"));
        systemIni().WriteString(QStringLiteral("EthernetController"), QStringLiteral("ETHERNET"), QStringLiteral("10.0.0.1"));
        systemIni().WriteString(QStringLiteral("EthernetController"), QStringLiteral("MAC"), QStringLiteral("02:00:00:00:00:AA"));
    }
};
