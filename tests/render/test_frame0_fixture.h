#pragma once
// Writing _frame0.c and _frame0.h of a project built from project-file text:
// the files are written into a scratch folder (the context's output folder),
// and read back as lines.
#include "project/uPadDriver.h"

#include "RenderFixture.h"
#include "document/uFlexTimer.h"

#include "render/gen_frame0_c.h"
#include "render/gen_frame0_h.h"
#include "render/uDrawImage.h"
#include "render/uRenderVector.h"

#include <QDir>
#include <QTemporaryDir>

inline QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList r;
    for (const char* l : lines)
        r << QString::fromUtf8(l);
    return r;
}

// A connection element of the project file.
inline QString TcpConnection(const QString& name, const QString& ip, int port, bool server = false)
{
    return QStringLiteral("<Connection Name=\"%1\" Interface=\"TCPIP\" Protocol=\"TCPIP\" IP=\"%2\" Port=\"%3\" "
                          "Server=\"%4\" SilentTime=\"0\" />")
        .arg(name, ip)
        .arg(port)
        .arg(server ? "True" : "False");
}
inline QString SerialConnection(const QString& name, const QString& port, int baud, int parity, int stopBit,
                                int silentTime)
{
    return QStringLiteral("<Connection Name=\"%1\" Interface=\"%2\" Protocol=\"UART\" Port=\"1\" BaudRate=\"%3\" "
                          "Parity=\"%4\" DataBit=\"8\" StopBit=\"%5\" SilentTime=\"%6\" />")
        .arg(name, port)
        .arg(baud)
        .arg(parity)
        .arg(stopBit)
        .arg(silentTime);
}
// A device element; attrs holds further attributes (NetID, ScanTime ...).
inline QString Device(const QString& name, const QString& connection, const QString& series, const QString& model,
                      const QString& attrs = QString(), const QString& tags = QString())
{
    return QStringLiteral("<Device Name=\"%1\" Connection=\"%2\" Series=\"%3\" Model=\"%4\" %5>%6</Device>")
        .arg(name, connection, series, model, attrs, tags);
}
// A tag element: a channel (type DO, DI, AO, AI) or a register (type Virtual).
inline QString Tag(const QString& type, const QString& name, const QString& shortName, const QString& attrs = QString())
{
    return QStringLiteral("<IO Type=\"%1\" Name=\"%2\" RawName=\"%3\" %4/>").arg(type, name, shortName, attrs);
}
// A constant control register.
inline QString ConstTag(const QString& name, const QString& shortName)
{
    return Tag(QStringLiteral("Virtual"), name, shortName, QStringLiteral("Const=\"1\""));
}

class Frame0Test : public RenderTest {
protected:
    // Opens a project of model PANEL-X with these connections and devices.
    void openWith(const QString& connections, const QString& devices = QString())
    {
        openProject(QStringLiteral("<Connections>%1</Connections>\r\n<Devices>%2</Devices>\r\n").arg(connections, devices));
    }
    void withoutTCPIP() { profileIni().WriteString("Resources", "Interfaces", "COM1,COM2"); }

    TFlexScheme* addFrame(const QString& name, bool isDefault = false)
    {
        auto* frame = TFlexControl::Create<TFlexScheme>(&document, document.Schemes());
        frame->setName(name);
        if (isDefault)
            frame->setDefault(true);
        return frame;
    }

    // The render context with the scratch folder as its output folder.
    TRenderContext outContext()
    {
        TRenderContext c = context();
        c.OutputFolder = out.path();
        return c;
    }
    void writeFrame0()
    {
        const TRenderContext c = outContext();
        WriteFrame0C(c);
        TImageRender images(c);
        const TPanelFonts fonts(c);
        WriteFrame0H(c, images, fonts);
    }
    QByteArray outBytes(const QString& name) const { return ReadTestFile(out.path() + "/" + name); }
    // The lines of a written file (it must start with the byte-order mark and
    // end with CR LF).
    QStringList outLines(const QString& name) const
    {
        const QByteArray b = outBytes(name);
        EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF")) << name.toStdString();
        EXPECT_TRUE(b.endsWith("\r\n")) << name.toStdString();
        QStringList r = QString::fromUtf8(b.mid(3)).split(QStringLiteral("\r\n"));
        r.removeLast();
        return r;
    }
    QStringList c() const { return outLines("_frame0.c"); }
    // The lines from the first line equal to head up to the next line "}".
    static QStringList function(const QStringList& lines, const QString& head)
    {
        const qsizetype from = lines.indexOf(head);
        if (from < 0)
            return {};
        const qsizetype to = lines.indexOf(QStringLiteral("}"), from);
        return lines.mid(from, to < 0 ? -1 : to - from + 1);
    }

    QTemporaryDir out;
};
