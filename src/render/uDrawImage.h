#pragma once
// Pictures as C arrays: the image registry, the conversion of bitmaps into
// the panel's image format (palette images through the installation's tools,
// 16-bit images encoded here), the rasteriser of library drawings, and the
// passes over a frame that the frame writer calls.
#include "render/gen_imagedata.h"

#include <QString>
#include <set>
#include <vector>

class TFlexCustomScheme;
class TFlexObjectList;
class TFlexWidget;
struct TRenderContext;

// Which array serves a picture that was asked for by name.
struct TImageMapping {
    bool Transparent = false;
    QString Source;
    QString Map;
};

// The arrays emitted in one render; names are compared ignoring case.
class TImageMappingArray {
public:
    // Appends a record for a name not met before and answers true (the
    // caller emits the array); false when the name is known.
    bool Register(const QString& AName);
    void MapTo(const QString& ASource, const QString& ATarget);
    QString Resolve(const QString& ASource) const;  // empty when unknown
    void SetTransparent(const QString& AName, bool AValue);
    bool Transparent(const QString& AName) const;
    void Clear() { FItems.clear(); }

private:
    TImageMapping* find(const QString& ASource);
    const TImageMapping* find(const QString& ASource) const;
    std::vector<TImageMapping> FItems;
};

// The list name of a widget's object list: the widget's UniqName, "_", the
// list's UniqName and, when the list fits its images to the widget, "_",
// the widget's width and height in pixels joined by "x".
QString ImageListName(const TFlexWidget* AWidget, const TFlexObjectList* AList);

// The pictures of one render: one instance for all frames.
class TImageRender {
public:
    explicit TImageRender(const TRenderContext& AContext);
    ~TImageRender();

    TImageMappingArray& Registry() { return FRegistry; }
    const TImageMappingArray& Registry() const { return FRegistry; }
    TImageDataText& Data() { return FData; }

    // Whether the object-list pass found a transparent drawing in the list
    // (the widget emitters read it).
    bool IsTransparentList(const TFlexObjectList* AList) const { return FTransparentLists.count(AList) > 0; }

    // The frame's background image array (nothing for the frame's text).
    void RenderFrameBackgroundArray(TFlexCustomScheme* AFrame);
    // Pictures, texts drawn as images and bit buttons; the bit buttons'
    // image tables go to the frame's text.
    void RenderFrameImages(TFlexCustomScheme* AFrame, TFStrings& AText);
    // The object lists' arrays and pointer lists, and the transparent labels' cut-outs.
    void RenderObjectListArrays(TFlexCustomScheme* AFrame, TFStrings& AText);
    // The array name of the frame's background image; empty when it has none.
    QString FrameBackgroundImageName(TFlexCustomScheme* AFrame) const;

private:
    const TRenderContext& FContext;
    TImageMappingArray FRegistry;
    TImageDataText FData;
    std::set<const TFlexObjectList*> FTransparentLists;
};
