/*
 * Turns a frame's pictures, texts drawn as images, bit buttons, object-list drawings and
 * backgrounds into named C arrays, plus the pointer tables that list them. One TImageRender serves
 * every frame of a render: it caches decoded bitmaps, loaded drawing libraries and panel-sized
 * backgrounds, and records each emitted array in FRegistry so a name is emitted once and identical
 * pictures share the first one's array. Each pass walks a frame's controls and wraps each
 * control's work in forControl, encodes bitmaps through encode and appends them to FData. For
 * object lists, FImageList and FPrefix carry state from renderWidgetList into renderDrawingArray
 * and renderBackgroundCutOut, so those calls must stay nested in that order.
 */
#include "render/uDrawImage.h"

#include "document/uDrawingLib.h"
#include "document/uFlexBitButton.h"
#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexGroup.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPicture.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexScheme.h"
#include "document/uFlexSliderWidget.h"
#include "document/uFlexText.h"
#include "document/uFlexTextPushButton.h"
#include "document/uFlexWidget.h"
#include "project/uErrors.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "render/uImageEncode.h"
#include "render/uImageRaster.h"
#include "render/uImageTools.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

#include <QDir>
#include <QFileInfo>
#include <climits>
#include <functional>
#include <utility>

namespace {

const QString ImagePrefix = QStringLiteral("pucImage_");
const QString PressedImagePrefix = QStringLiteral("pucImagePress_");
const QString CutOutName = QStringLiteral("pucImage_bkgnd");
// What the panel cannot show stays transparent; a white text is drawn on red.
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);

// The message prefix that names where a picture failed.
QString subjectOf(const TFlexCustomScheme* AFrame, const TFlexControl* AControl)
{
    // For example: Frame "Main", control "Picture3": followed by the failure's own message.
    return QStringLiteral("Frame \"%1\", control \"%2\": ").arg(AFrame->Name(), AControl->UniqName());
}

// Runs AWork for one control of a frame; its failure names the frame and the control.
template <class F>
void forControl(const TFlexCustomScheme* AFrame, const TFlexControl* AControl, F&& AWork)
{
    // Each kind is rethrown as the same kind, so a caller that catches EFileError still sees file
    // failures, now with the frame and control named first.
    try {
        AWork();
    } catch (const EFileError& e) {
        throw EFileError(subjectOf(AFrame, AControl) + e.Message());
    } catch (const Exception& e) {
        throw Exception(subjectOf(AFrame, AControl) + e.Message());
    }
}

// How many images of its object list a widget shows; 0 for widgets without one.
int imageLimit(const TFlexControl* AControl)
{
    // The tests run in this order and the first match decides. Labels show one image, radio
    // buttons two, and the other three widget kinds every entry of their list.
    if (dynamic_cast<const TFlexLabelWidget*>(AControl))
        return 1;
    if (dynamic_cast<const TFlexRadioButton*>(AControl))
        return 2;
    if (dynamic_cast<const TFlexTextPushButton*>(AControl) || dynamic_cast<const TFlexSliderWidget*>(AControl) ||
        dynamic_cast<const TFlexCheckBoxWidget*>(AControl))
        return INT_MAX;
    return 0;
}

// A widget's rectangle on the panel in pixels: its position and that of every
// enclosing group (each divided by 1000 on its own), as the widget emitters place it.
QRect panelRect(const TFlexControl* AWidget, const TFlexControl* AFrame)
{
    // Sizes are in thousandths of a pixel, and each level is divided before adding, so fractions
    // never carry. For example, a group at Left 10500 holding a widget at Left 2700 gives 10 + 2 =
    // 12, not 13. The walk stops at the frame or at a null parent.
    QPoint at;
    for (const TFlexControl* c = AWidget; c && c != AFrame; c = c->Parent())
        at += QPoint(c->Left() / 1000, c->Top() / 1000);
    return QRect(at, QSize(AWidget->Width() / 1000, AWidget->Height() / 1000));
}

QRgb maskColorOf(const TFlexPicture* APicture)
{
    // RGB_MASK drops the alpha bits, so two mask colours compare on red, green and blue only.
    return ColorToQColor(APicture->Picture()->TransparentColor()).rgb() & RGB_MASK;
}

void addPointerList(TFStrings& AText, const QString& AName, const QStringList& AImages)
{
    // Emits one line per image and then the closing brace, forming an initialised pointer array in
    // the generated C.
    AText.Add(QStringLiteral("const unsigned char * %s[] = {"), AName);
    for (const QString& image : AImages)
        AText.Add(QStringLiteral("  %s,"), image);
    // A list of one image names it twice: the widget's pressed face is its released one.
    if (AImages.size() == 1)
        AText.Add(QStringLiteral("  %s"), AImages.first());
    AText.Add(QStringLiteral("};"));
}

} // namespace


// A linear search using SameName; the first matching record wins.
TImageMapping* TImageMappingArray::find(const QString& ASource)
{
    for (TImageMapping& m : FItems)
        if (SameName(m.Source, ASource))
            return &m;
    return nullptr;
}

const TImageMapping* TImageMappingArray::find(const QString& ASource) const
{
    // The non-const find changes nothing, so the const overload reuses it.
    return const_cast<TImageMappingArray*>(this)->find(ASource);
}

bool TImageMappingArray::Register(const QString& AName)
{
    if (find(AName))
        return false;
    // A newly registered name maps to itself and starts out opaque.
    FItems.push_back({false, AName, AName});
    return true;
}

void TImageMappingArray::MapTo(const QString& ASource, const QString& ATarget)
{
    // Updates the target of a known source; otherwise appends a new record that starts out opaque.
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
    // Unknown names are ignored, so transparency can only be set after Register or MapTo.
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
    // For example, widget "btn1", list "ol2", fitted, 48000 by 24000 gives "btn1_ol2_48x24".
    QString name = AWidget->UniqName() + QLatin1Char('_') + AList->UniqName();
    if (AList->FitToWidget())
        name += QStringLiteral("_%1x%2").arg(AWidget->Width() / 1000).arg(AWidget->Height() / 1000);
    return name;
}

QString DrawingArrayName(const QString& AProjectDir, const QString& AFile, int AWidth, int AHeight)
{
    // The rule reads paths in their stored form, with backslashes.
    const auto stored = [](const QString& APath) {
        // Both slash styles become backslashes, so files and the project folder compare in one
        // form.
        return QDir::fromNativeSeparators(APath).replace(QLatin1Char('/'), QLatin1Char('\\'));
    };
    QString name = stored(AFile);
    QString project = stored(AProjectDir);
    if (!project.isEmpty()) {
        if (!project.endsWith(QLatin1Char('\\')))
            project += QLatin1Char('\\');
        // The project prefix is replaced with Qt's default case-sensitive match, wherever it
        // occurs.
        name.replace(project, QStringLiteral("IGF_"));
    }
    // Every ".hwd" occurrence is removed, not only a trailing one.
    name.remove(QStringLiteral(".hwd"));
    const QString library = QStringLiteral("\\bin\\Images\\");
    // Everything up to and including the library folder is replaced by "HGF_". For example,
    // C:\app\bin\Images\Pumps\p1.hwd at 40x30 becomes HGF_Pumps\p1, and then HGF_Pumps_p1_40x30.
    if (const qsizetype at = name.indexOf(library); at >= 0)
        name = QStringLiteral("HGF_") + name.mid(at + library.size());
    QString result;
    for (const QChar c : std::as_const(name)) {
        // Brackets are dropped, while every other character outside the kept set becomes an
        // underscore.
        if (c == QLatin1Char('[') || c == QLatin1Char(']'))
            continue;
        const ushort u = c.unicode();
        // Only ASCII letters and digits are kept; accented letters are replaced as well.
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        result += kept ? c : QLatin1Char('_');
    }
    return result + Fmt(QStringLiteral("_%dx%d"), AWidth, AHeight);
}

QString DrawingFilePath(const TRenderContext& AContext, const QString& AEntry)
{
    // The entry is trimmed before it is resolved. "[Pictures]" stands in as the pictures folder
    // when there is no project, and the images folder is set only when the installation's bin
    // folder is known.
    TPicturePaths paths;
    paths.ProjectDir = AContext.OutputFolder;
    paths.PicturesFolder = AContext.Project ? AContext.Project->sCfgPicturesFolder : QStringLiteral("[Pictures]");
    if (!AContext.Pictures.BinDir.isEmpty())
        paths.ImagesDir = QDir(AContext.Pictures.BinDir).filePath(QStringLiteral("Images"));
    return ResolveObjectListEntry(AEntry.trimmed(), paths);
}

// ---------------------------------------------------------------- TImageRender

TImageRender::TImageRender(const TRenderContext& AContext) : FContext(AContext) {}

// The destructor is defined here, where TImageConverter and TDrawingLib are complete types; the
// unique_ptr members need that to delete them.
TImageRender::~TImageRender() = default;

TImageLines TImageRender::encode(const QImage& ABitmap, bool AHiColor, const TPaletteOptions& AOptions)
{
    // 16-bit images never use the converter. The converter is built on the first palette image, so
    // a render without palette images never creates it.
    if (AHiColor)
        return EncodeHiColor(ABitmap, AOptions.Transparency, AOptions.TransparentColor);
    if (!FConverter)
        FConverter = std::make_unique<TImageConverter>(FContext.Pictures.BinDir, FContext.Pictures.CacheDir);
    // CompleteConverted receives the same 8-bit bitmap that was converted, not the original.
    const QImage bitmap = ReduceTo8Bits(ABitmap);
    return CompleteConverted(FConverter->Convert(bitmap), bitmap, AOptions);
}

void TImageRender::appendArray(const QString& AName, const TImageLines& AData)
{
    // Arrays are appended to FData in call order.
    TImageData(FData).AppendArray(AName, AData);
}

// ---- frame image pass

void TImageRender::RenderFrameImages(TFlexCustomScheme* AFrame, TFStrings& AText)
{
    // Each control is handled by the first cast that matches it. Texts are drawn only when
    // TextAsImage is set, and every other control kind is skipped.
    ForEachInPaintOrder(AFrame, [&](TFlexControl* AControl) {
        forControl(AFrame, AControl, [&] {
            if (auto* picture = dynamic_cast<TFlexPicture*>(AControl))
                renderPicture(picture);
            else if (auto* text = dynamic_cast<TFlexText*>(AControl); text && text->TextAsImage())
                renderTextImage(text);
            else if (auto* button = dynamic_cast<TFlexBitButton*>(AControl))
                renderBitButton(button, AText);
        });
    });
}

const QImage& TImageRender::pictureBitmap(const TFlexPicture* APicture)
{
    // Bitmaps are cached by pointer for the whole render. An unreadable picture, one with data or
    // a link but no decoded image, is cached as a null image, so the error repeats on every
    // request.
    auto it = FPictureBitmaps.find(APicture);
    if (it == FPictureBitmaps.end()) {
        const TPictureProp* prop = APicture->Picture();
        const bool unreadable = APicture->Image().isNull() && (!prop->IsEmpty() || !prop->LinkName().isEmpty());
        it = FPictureBitmaps.emplace(APicture, unreadable ? QImage() : RenderPictureBitmap(APicture)).first;
    }
    return it->second;
}

bool TImageRender::samePicture(const TFlexPicture* A, const TFlexPicture* B)
{
    // Both pictures must agree on hi colour and masking. The mask colour matters only when masked,
    // and then the bitmaps must be equal.
    if (A->HiColor() != B->HiColor() || A->Picture()->IsMasked() != B->Picture()->IsMasked())
        return false;
    if (A->Picture()->IsMasked() && maskColorOf(A) != maskColorOf(B))
        return false;
    const QImage& a = pictureBitmap(A);
    const QImage& b = pictureBitmap(B);
    // A null B never matches. A null A with a non-null B fails on size.
    return !b.isNull() && a.size() == b.size() && a == b;
}

const TFlexPicture* TImageRender::findIdentical(const TFlexControl* AContainer, const TFlexPicture* APicture)
{
    // Depth first: a child's own contents are searched before the child itself. APicture can match
    // itself, which ends the search.
    for (int i = 0; i < AContainer->Count(); ++i) {
        const TFlexControl* control = AContainer->Control(i);
        if (const TFlexPicture* found = findIdentical(control, APicture))
            return found;
        const auto* picture = dynamic_cast<const TFlexPicture*>(control);
        if (picture && samePicture(APicture, picture))
            return picture;
    }
    return nullptr;
}

const TFlexPicture* TImageRender::identicalPicture(const TFlexPicture* APicture)
{
    // A picture of one row is never taken for another; it is its own array.
    if (pictureBitmap(APicture).height() < 2 || !FContext.Document)
        return APicture;
    // Frames are searched in FrameList order, so identical pictures all resolve to the same first
    // one in the document.
    for (const TFlexCustomScheme* frame : FrameList(*FContext.Document))
        if (const TFlexPicture* found = findIdentical(frame, APicture))
            return found;
    return APicture;
}

void TImageRender::renderPicture(TFlexPicture* APicture)
{
    const TPictureProp* prop = APicture->Picture();
    // A null bitmap becomes a file error; the message names the link when there is one, else the
    // picture's graphic class.
    if (pictureBitmap(APicture).isNull()) {
        if (!prop->LinkName().isEmpty())
            throw EFileError(QStringLiteral("The picture file \"%1\" is not stored in the document.").arg(prop->LinkName()));
        throw EFileError(QStringLiteral("The picture (%1) cannot be read.").arg(prop->GraphicClassName()));
    }
    const QString name = ImagePrefix + APicture->UniqName();
    // Every picture maps to its representative's array name; only the representative emits the
    // array and records its transparency.
    const TFlexPicture* found = identicalPicture(APicture);
    FRegistry.MapTo(name, ImagePrefix + found->UniqName());
    if (found != APicture)
        return;
    const bool masked = prop->IsMasked();
    FRegistry.SetTransparent(name, masked);
    // The mask colour serves as the transparent colour when the picture is masked.
    appendArray(name, encode(pictureBitmap(APicture), APicture->HiColor(), {false, masked, maskColorOf(APicture)}));
}

void TImageRender::renderTextImage(TFlexText* AText)
{
    // The background must differ from the text colour: white text is drawn on red, any other
    // colour on white, and that background is marked transparent.
    const bool whiteText = (ColorToQColor(AText->Font()->Color()).rgb() & RGB_MASK) == (White & RGB_MASK);
    const QRgb background = whiteText ? Red : White;
    appendArray(ImagePrefix + AText->UniqName(),
                encode(RenderTextBitmap(AText, background), false, {true, true, background}));
}

void TImageRender::renderBitButton(TFlexBitButton* AButton, TFStrings& AText)
{
    const QString released = ImagePrefix + AButton->UniqName();
    const QString pressed = PressedImagePrefix + AButton->UniqName();
    // The released and pressed faces become two arrays. The ImageArr_ table lists them in that
    // order.
    appendArray(released, encode(RenderBitButtonFace(AButton, false), false, {}));
    appendArray(pressed, encode(RenderBitButtonFace(AButton, true), false, {}));
    AText.Add(QStringLiteral("static const unsigned char * %s[] = "), QStringLiteral("ImageArr_") + AButton->UniqName());
    AText.Add(QStringLiteral("{"));
    AText.Add(released + QStringLiteral(", "));
    AText.Add(pressed);
    AText.Add(QStringLiteral("};"));
}

// ---- library drawings

TFlexControl* TImageRender::drawing(const QString& AFile)
{
    // Libraries are cached by the path string. A missing file, an empty library or one smaller
    // than one pixel raises EFileError, and the drawing is the active item's first control.
    auto it = FDrawings.find(AFile);
    if (it == FDrawings.end()) {
        if (!QFileInfo(AFile).isFile())
            throw EFileError(QStringLiteral("The drawing file \"%1\" does not exist.").arg(AFile));
        auto lib = std::make_unique<TDrawingLib>();
        lib->LoadFromFile(AFile);
        if (lib->IsEmpty())
            throw EFileError(QStringLiteral("The drawing file \"%1\" holds no drawing.").arg(AFile));
        if (lib->Width() < 1 || lib->Height() < 1)
            throw EFileError(QStringLiteral("The drawing in \"%1\" is smaller than one pixel.").arg(AFile));
        it = FDrawings.emplace(AFile, std::move(lib)).first;
    }
    return it->second->ActiveLibItem()->Control(0);
}

bool TImageRender::renderDrawingArray(const QString& AFile, int AWidth, int AHeight, bool AHiColor, bool AFit)
{
    TFlexControl* picture = drawing(AFile);
    const QSize own = PixelSize(picture);
    // With fitting, the widget's size replaces the drawing's own. Because the size is in the name,
    // one file at two sizes gives two arrays.
    const QSize size = AFit ? QSize(AWidth, AHeight) : own;
    const QString name = DrawingArrayName(FContext.OutputFolder, AFile, size.width(), size.height());
    // The name joins the current list even when the array already exists, so every list's pointer
    // table names all of its drawings.
    FImageList << name;
    if (!FRegistry.Register(name))
        return FRegistry.Transparent(name);
    const TDrawingMask mask = DrawingTransparency(picture);
    FRegistry.SetTransparent(name, mask.Transparent);
    QImage bitmap = RasteriseDrawing(picture, mask);
    if (size != own)
        bitmap = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    appendArray(name, encode(bitmap, AHiColor, {false, mask.Transparent, mask.Color}));
    return mask.Transparent;
}

const QImage& TImageRender::panelBackground(const QString& AFile)
{
    auto it = FPanelBackgrounds.find(AFile);
    if (it == FPanelBackgrounds.end()) {
        // Each file is rasterised once and stretched to the panel profile's full size, whatever
        // the drawing's proportions.
        const QSize panel(FContext.Profile.Width, FContext.Profile.Height);
        const QImage own = RasteriseDrawing(drawing(AFile), {});
        it = FPanelBackgrounds.emplace(AFile, own.scaled(panel, Qt::IgnoreAspectRatio, Qt::FastTransformation)).first;
    }
    return it->second;
}

// ---- frame background

TFlexObjectList* TImageRender::backgroundList(TFlexCustomScheme* AFrame) const
{
    auto* frame = dynamic_cast<TFlexScheme*>(AFrame);
    if (!frame)
        return nullptr;
    auto* defaultFrame = dynamic_cast<TFlexScheme*>(frame->Owner()->DefaultScheme());
    // A non-default frame that uses the default background takes the default frame's list.
    // Otherwise, or when there is no default frame, the frame uses its own RefObject.
    if (frame->Default() || !frame->UsesDefaultBackground() || !defaultFrame)
        return dynamic_cast<TFlexObjectList*>(frame->RefObject());
    return dynamic_cast<TFlexObjectList*>(defaultFrame->RefObject());
}

QString TImageRender::FrameBackgroundImageName(TFlexCustomScheme* AFrame) const
{
    const auto* frame = dynamic_cast<TFlexScheme*>(AFrame);
    // Empty when the frame has no RefObject of its own, even if it would take the default frame's
    // list.
    const TFlexObjectList* list = frame && frame->RefObject() ? backgroundList(AFrame) : nullptr;
    if (!list || list->Objects()->Items().isEmpty())
        return QString();
    // Named at panel size from the first entry, matching the name RenderFrameBackgroundArray
    // registers.
    return DrawingArrayName(FContext.OutputFolder, DrawingFilePath(FContext, list->Objects()->Items().first()),
                            FContext.Profile.Width, FContext.Profile.Height);
}

void TImageRender::RenderFrameBackgroundArray(TFlexCustomScheme* AFrame)
{
    auto* frame = dynamic_cast<TFlexScheme*>(AFrame);
    // Only the default frame and frames with their own background emit an array; the others reuse
    // it by name.
    if (!frame || !(frame->Default() || !frame->UsesDefaultBackground()))
        return;
    TFlexObjectList* list = dynamic_cast<TFlexObjectList*>(frame->RefObject());
    if (!list || list->Objects()->Items().isEmpty())
        return;
    forControl(AFrame, list, [&] {
        const QString name = FrameBackgroundImageName(AFrame);
        // Frames sharing one background file emit it once.
        if (!FRegistry.Register(name))
            return;
        const QString file = DrawingFilePath(FContext, list->Objects()->Items().first());
        appendArray(name, encode(panelBackground(file), list->HiColor(), {}));
    });
}

void TImageRender::renderBackgroundCutOut(TFlexCustomScheme* AFrame, const QRect& ARect)
{
    const TFlexObjectList* list = backgroundList(AFrame);
    const bool withImage = list && !list->Objects()->Items().isEmpty();
    QImage cut;
    if (withImage) {
        // The cut-out is the panel-sized background cropped to the widget's rectangle.
        cut = panelBackground(DrawingFilePath(FContext, list->Objects()->Items().first())).copy(ARect);
    } else {
        const auto* frame = dynamic_cast<const TFlexScheme*>(AFrame);
        cut = QImage(ARect.size(), QImage::Format_RGB32);
        // Without an image, the cut-out is the frame's background colour, or white, and is always
        // encoded at 16 bits.
        cut.fill(frame ? ColorToQColor(frame->BackgroundColor()) : QColor(Qt::white));
    }
    // For example, list "btn1_ol2_48x24" with 3 entries gives "btn1_ol2_48x24_3_pucImage_bkgnd".
    // The name goes last in FImageList.
    const QString name = FPrefix + CutOutName;
    appendArray(name, encode(cut, !withImage || list->HiColor(), {}));
    FImageList << name;
}

// ---- object lists

void TImageRender::RenderObjectListArrays(TFlexCustomScheme* AFrame, TFStrings& AText)
{
    // The frame is the top container; groups recurse below it.
    renderListsIn(AFrame, AFrame, AText);
}

void TImageRender::renderListsIn(TFlexCustomScheme* AFrame, TFlexControl* AContainer, TFStrings& AText)
{
    // List names already produced at this level (the frame, or one group), in lower case.
    std::set<QString> produced;
    for (int i = 0; i < AContainer->Count(); ++i) {
        TFlexControl* control = AContainer->Control(i);
        if (dynamic_cast<TFlexGroup*>(control)) {
            renderListsIn(AFrame, control, AText);
            continue;
        }
        // Limit 0 skips the control. The static_cast assumes every kind with a positive limit is a
        // TFlexWidget.
        const int limit = imageLimit(control);
        if (limit > 0)
            forControl(AFrame, control, [&] {
                renderWidgetList(AFrame, static_cast<TFlexWidget*>(control), limit, produced, AText);
            });
    }
}

void TImageRender::renderWidgetList(TFlexCustomScheme* AFrame, TFlexWidget* AWidget, int ALimit,
                                    std::set<QString>& AProduced, TFStrings& AText)
{
    TFlexObjectList* list = AWidget->RefObjectList();
    auto* label = dynamic_cast<TFlexLabelWidget*>(AWidget);
    // A label without a list and without fill gets only the background behind it.
    if (label && !list && !label->Fill()) {
        renderLabelCutOut(AFrame, label, AText);
        return;
    }
    const QRect rect = panelRect(AWidget, AFrame);
    if (!list || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QString name = ImageListName(AWidget, list);
    // The lower-case copy makes the duplicate check ignore case.
    if (!AProduced.insert(name.toLower()).second)
        return;
    // FImageList collects this list's names afresh, and the list's transparency is recomputed from
    // its drawings.
    FImageList.clear();
    FTransparentLists.erase(list);
    const QStringList entries = list->Objects()->Items();
    // At most ALimit entries are drawn: one for a label, two for a radio button.
    for (int i = 0; i < entries.size() && i < ALimit; ++i)
        if (renderDrawingArray(DrawingFilePath(FContext, entries[i]), rect.width(), rect.height(), list->HiColor(),
                               list->FitToWidget()))
            FTransparentLists.insert(list);
    if (!entries.isEmpty()) {
        // FPrefix holds only while the cut-out is made, so no other array name gets it.
        FPrefix = Fmt(QStringLiteral("%s_%d_"), name, int(entries.size()));
        if (IsTransparentList(list))
            renderBackgroundCutOut(AFrame, rect);
        FPrefix.clear();
    }
    // A single-image table names that image twice, through addPointerList.
    if (!FImageList.isEmpty())
        addPointerList(AText, name, FImageList);
}

void TImageRender::renderLabelCutOut(TFlexCustomScheme* AFrame, TFlexLabelWidget* ALabel, TFStrings& AText)
{
    // A zero-size label emits nothing.
    const QRect rect = panelRect(ALabel, AFrame);
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    FImageList.clear();
    FPrefix = ALabel->UniqName() + QStringLiteral("_objectlist_");
    renderBackgroundCutOut(AFrame, rect);
    FPrefix.clear();
    // The table has one entry, the cut-out that renderBackgroundCutOut appended to FImageList.
    AText.Add(QStringLiteral("const unsigned char * %s[] = {"), ALabel->UniqName() + QStringLiteral("_objectlist"));
    AText.Add(QStringLiteral("  %s,"), FImageList.first());
    AText.Add(QStringLiteral("};"));
}
