/*
 * Registers the stored class names, checks that the picture converters are linked, and clears the
 * global macro table. Then it copies the example into the test installation's Projects folder,
 * opens its only .hxp project, loads that project's frame document and renders it as the IDE does.
 */
#include "RenderedExample.h"

#include "document/uFlexPanel.h"
#include "project/uQQ.h"
#include "render/uRender.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

void RenderedExampleTest::renderCopy(const QString& sourceRelative, const QString& folder)
{
    RegisterStoredClassNames();
    ASSERT_TRUE(install->linkPictureConverters()) << "bmp2ppm or pnmtoc is missing: build the tools first";
    // The render reads the global macro table, which a fresh program starts empty.
    GlobalQV().Clear();
    const QString dir = install->path("Projects/" + folder);
    TTestInstall::copyFromSource(sourceRelative, dir);
    const QStringList projects = QDir(dir).entryList({QStringLiteral("*.hxp")}, QDir::Files);
    ASSERT_EQ(projects.size(), 1) << sourceRelative.toStdString();
    openFile(dir + "/" + projects.first());
    TFlexPanel document;
    document.LoadFromFile(FrameDocumentPath(project()));
    RenderProject(MakeRenderContext(Tdm(), &document));
}
