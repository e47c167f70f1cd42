#include "render/uDrawImage.h"

#include "document/uFlexObjectList.h"
#include "document/uFlexScheme.h"
#include "document/uFlexWidget.h"
#include "project/uNameCompare.h"

TImageMapping* TImageMappingArray::find(const QString& ASource)
{
    for (TImageMapping& m : FItems)
        if (SameName(m.Source, ASource))
            return &m;
    return nullptr;
}

const TImageMapping* TImageMappingArray::find(const QString& ASource) const
{
    return const_cast<TImageMappingArray*>(this)->find(ASource);
}

bool TImageMappingArray::Register(const QString& AName)
{
    if (find(AName))
        return false;
    FItems.push_back({false, AName, AName});
    return true;
}

void TImageMappingArray::MapTo(const QString& ASource, const QString& ATarget)
{
    if (TImageMapping* m = find(ASource))
        m->Map = ATarget;
    else
        FItems.push_back({false, ASource, ATarget});
}

QString TImageMappingArray::Resolve(const QString& ASource) const
{
    const TImageMapping* m = find(ASource);
    return m ? m->Map : QString();
}

void TImageMappingArray::SetTransparent(const QString& AName, bool AValue)
{
    if (TImageMapping* m = find(AName))
        m->Transparent = AValue;
}

bool TImageMappingArray::Transparent(const QString& AName) const
{
    const TImageMapping* m = find(AName);
    return m && m->Transparent;
}

QString ImageListName(const TFlexWidget* AWidget, const TFlexObjectList* AList)
{
    QString name = AWidget->UniqName() + QLatin1Char('_') + AList->UniqName();
    if (AList->FitToWidget())
        name += QStringLiteral("_%1x%2").arg(AWidget->Width() / 1000).arg(AWidget->Height() / 1000);
    return name;
}

TImageRender::TImageRender(const TRenderContext& AContext) : FContext(AContext) {}

TImageRender::~TImageRender() = default;

// The passes over a frame come with the picture conversion.
void TImageRender::RenderFrameBackgroundArray(TFlexCustomScheme* AFrame) { (void)AFrame; }

void TImageRender::RenderFrameImages(TFlexCustomScheme* AFrame, TFStrings& AText) { (void)AFrame; (void)AText; }

void TImageRender::RenderObjectListArrays(TFlexCustomScheme* AFrame, TFStrings& AText) { (void)AFrame; (void)AText; }

QString TImageRender::FrameBackgroundImageName(TFlexCustomScheme* AFrame) const
{
    (void)AFrame;
    return QString();
}
