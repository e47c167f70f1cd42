#include "render/uRender.h"

#include "render/gen_EachFrame.h"
#include "render/gen_default_mk.h"
#include "render/gen_dict.h"
#include "render/gen_files.h"
#include "render/gen_frame0_c.h"
#include "render/gen_frame0_h.h"
#include "render/gen_frames_mk.h"
#include "render/gen_main_c.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "document/uFlexScheme.h"
#include "project/uPadDriver.h"
#include "project/uProject.h"
#include "project/uQQ.h"
#include "render/uRenderChecks.h"
#include "render/uRenderCommon.h"

#include <QDir>

namespace {

constexpr int TotalSteps = 7;

// Makes a folder the process's current folder until the scope ends.
class TCurrentFolder {
public:
    explicit TCurrentFolder(const QString& AFolder) : FPrevious(QDir::currentPath())
    {
        if (AFolder.isEmpty() || !QDir::setCurrent(AFolder))
            throw EFileError(QStringLiteral("Cannot change to the project folder \"%1\".").arg(AFolder));
    }
    ~TCurrentFolder() { QDir::setCurrent(FPrevious); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    QString FPrevious;
};

// The frames' files; the image arrays they need are written once all frames are done.
void renderFrames(TFlexPanel& ADocument, TProject* AProject)
{
    TImageDataText images;
    images.C.NewLine();
    images.H.NewLine();
    int frameNumber = 0;
    for (TFlexCustomScheme* frame : FrameList(ADocument))
        RenderEachFrame(frame, ++frameNumber, AProject, images);
    images.C.SaveToFile(ProjectFilePath(QStringLiteral("imagedata.c")), TTextEncoding::Utf8);
    images.H.SaveToFile(ProjectFilePath(QStringLiteral("imagedata.h")), TTextEncoding::Utf8);
}

} // namespace

void WriteVelmarisH()
{
    TQV qv;
    qv.setValue(QStringLiteral("PAD_TYPE"), ProfileName());
    const QString body = Tdm().PadDriver()->ReadData(QStringLiteral("Velmaris.h")).join(QStringLiteral("\r\n"));
    TFStrings h;
    h.Add(QStringLiteral("#ifndef __VELMARIS_H"));
    h.Add(QStringLiteral("#define __VELMARIS_H"));
    h.AddStrings(TextLines(qv.Execute(body)));
    h.Add(QStringLiteral("#endif"));
    h.SaveToFile(ProjectFilePath(QStringLiteral("Velmaris.h")), TTextEncoding::Utf8);
}

void RenderProject(TFlexPanel* ADocument, const TRenderProgress& AProgress)
{
    TProject* project = Tdm().Project();
    if (!project)
        throw Exception(QStringLiteral("No project is open."));
    if (!ADocument)
        throw Exception(QStringLiteral("No frame document to render."));
    const auto progress = [&AProgress](int ADone) {
        if (AProgress)
            AProgress(ADone, TotalSteps, QString());
    };
    // Nothing is written for a project that the generated files could not carry.
    CheckRenderInput(*ADocument, *project);
    const TCurrentFolder folder(Tdm().ProjectDir());
    // The image data is assembled in memory and written with the frames, so
    // nothing of the previous render needs deleting first.
    progress(0);
    CopyResFiles();
    progress(1);
    WriteDefaultMk();
    progress(2);
    WriteFramesMk(ADocument);
    progress(3);
    renderFrames(*ADocument, project);
    progress(4);
    WriteFrame0C(ADocument, project);
    progress(5);
    WriteFrame0H(ADocument, project);
    progress(6);
    WriteDict(project);
    WriteMainC();
    progress(7);
    WriteVelmarisH();
}
