// Object lists: entries, resolution of their files, the preview drawing and
// the references that go when a list is deleted.
#include "document/uFlexObjectList.h"

#include "document/uDrawingLib.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

// Entries containing this tag resolve under the project folder; all others resolve under the
// Images folder.
const QString PicturesTag = QStringLiteral("[Pictures]");

// The drawing files being painted, outermost first: a drawing that shows
// itself through an object list is not painted again inside itself.
QStringList& paintingFiles()
{
    static QStringList files;
    return files;
}

class TPaintingFile {
public:
    // Pushing in the constructor and popping in the destructor keeps the list matched to nested
    // paints, even when painting throws.
    explicit TPaintingFile(const QString& File) { paintingFiles() << File; }
    ~TPaintingFile() { paintingFiles().removeLast(); }
    TPaintingFile(const TPaintingFile&) = delete;
    TPaintingFile& operator=(const TPaintingFile&) = delete;
};

} // namespace

TPicturePaths PicturePathsOf(const TFlexPanel* Panel)
{
    // Paths set on the panel take precedence; each empty one is filled from the open project, and
    // without a project the pictures folder becomes the tag itself.
    TPicturePaths paths = Panel ? Panel->PicturePaths : TPicturePaths();
    const TProject* project = TdmExists() ? Tdm().Project() : nullptr;
    if (paths.ProjectDir.isEmpty() && project)
        paths.ProjectDir = project->ProjectDir();
    if (paths.PicturesFolder.isEmpty())
        paths.PicturesFolder = project ? project->sCfgPicturesFolder : PicturesTag;
    if (paths.ProjectName.isEmpty() && project)
        paths.ProjectName = QFileInfo(project->ProjectFileName()).completeBaseName();
    if (paths.ImagesDir.isEmpty())
        paths.ImagesDir = QDir(TdmExists() ? Tdm().BinDir() : QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("Images"));
    return paths;
}

QString ResolveObjectListEntry(const QString& Entry, const TPicturePaths& Paths)
{
    QString path;
    // The tag is matched and replaced ignoring case, so "[pictures]\Pump.hwd" with PicturesFolder
    // "Pics" becomes "Pics\Pump.hwd" under the project folder.
    if (Entry.contains(PicturesTag, Qt::CaseInsensitive)) {
        // Without a project folder, a tagged entry resolves to nothing.
        if (Paths.ProjectDir.isEmpty())
            return QString();
        const QString relative = QString(Entry).replace(PicturesTag, Paths.PicturesFolder, Qt::CaseInsensitive);
        path = QDir(Paths.ProjectDir).filePath(Platform::ToNativePath(relative));
    } else {
        path = QDir(Paths.ImagesDir).filePath(Platform::ToNativePath(Entry));
    }
    // cleanPath folds "." and ".." parts before the case-insensitive lookup.
    return Platform::ResolveIgnoringCase(QDir::cleanPath(path));
}

QString ObjectListFallbackEntry()
{
    return QStringLiteral("Button(M)\\CancelMF1.hwd");
}

// ----------------------------------------------------------- TFlexObjectList

TFlexObjectList::TFlexObjectList(TFlexPanel* AOwner) : TFlexWidget(AOwner) {}

TFlexObjectList::~TFlexObjectList() = default;

void TFlexObjectList::CreateProperties()
{
    TFlexWidget::CreateProperties();
    FObjectsProp = new TObjectListProp(&FProps, QStringLiteral("Objects"));
    FFitToWidgetProp = new TBoolProp(&FProps, QStringLiteral("FitToWidget"));
    FFitToWidgetProp->setValue(true);
    FHiColorProp = new TBoolProp(&FProps, QStringLiteral("HiColor"));
    FHiColorProp->setValue(true);
    FForceCompileProp = new TBoolProp(&FProps, QStringLiteral("ForceCompile"));
    SetShown({FFitToWidgetProp, FHiColorProp, FForceCompileProp, FColors.FillColor, FColors.OutlineColor}, false);
}

void TFlexObjectList::ControlCreate()
{
    TFlexWidget::ControlCreate();
    // A list created directly on a frame is sent behind the other controls, while lists being
    // loaded keep their stored order.
    if (!IsLoading() && dynamic_cast<TFlexCustomScheme*>(Parent()))
        ToBack();
}

bool TFlexObjectList::HasSameImages(const TFlexObjectList* Other) const
{
    // Same images means the same fit and colour flags and the same entries in the same order, with
    // paths compared by SamePath.
    if (!Other || FitToWidget() != Other->FitToWidget() || HiColor() != Other->HiColor())
        return false;
    const QStringList& mine = Objects()->Items();
    const QStringList& theirs = Other->Objects()->Items();
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(), [](const QString& a, const QString& b) {
        return SamePath(a, b);
    });
}

std::vector<TRefProp*> TFlexObjectList::Referrers() const
{
    std::vector<TRefProp*> refs;
    // A list without an ID cannot be referred to, because ID 0 means no target.
    if (ID() == 0 || !Owner()->Schemes())
        return refs;
    // Every property of each control visited under Schemes is checked for an object list reference
    // to this list's ID.
    Owner()->Schemes()->ForEachChild([&](TFlexControl* c) {
        for (int i = 0; i < c->Props()->Count(); ++i) {
            auto* ref = dynamic_cast<TObjectListRefProp*>(c->Props()->Prop(i));
            if (ref && ref->TargetID() == ID())
                refs.push_back(ref);
        }
    });
    return refs;
}

// ------------------------------------------------------------------ preview

QString TFlexObjectList::PreviewFile() const
{
    const TPicturePaths paths = PicturePathsOf(Owner());
    const QString first = Objects()->Items().value(0).trimmed();
    // The first entry is tried, then the fallback drawing; the first one that resolves to an
    // existing file is shown.
    for (const QString& entry : {first, ObjectListFallbackEntry()}) {
        const QString file = entry.isEmpty() ? QString() : ResolveObjectListEntry(entry, paths);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

const TDrawingLib* TFlexObjectList::Drawing() const
{
    const QString file = PreviewFile();
    if (file.isEmpty())
        return nullptr;
    const QDateTime time = QFileInfo(file).lastModified();
    // The drawing is reloaded when the file or its modification time changes; otherwise every
    // paint reuses the cached one.
    if (!FDrawing || file != FDrawingFile || time != FDrawingTime) {
        // A new drawing replaces the old one before loading, so a failed load caches an empty
        // drawing for this file and time.
        FDrawing = std::make_unique<TDrawingLib>();
        FDrawingFile = file;
        FDrawingTime = time;
        try {
            FDrawing->LoadFromFile(file);
        } catch (const std::exception&) {
            // A damaged drawing shows nothing; it is read again once it changes.
        }
    }
    return FDrawing.get();
}

bool TFlexObjectList::PaintPicture(QPainter& Canvas, const TPaintContext& Context, const QRectF& Area, bool Centred,
                                   bool Fit) const
{
    const TDrawingLib* drawing = Drawing();
    if (!drawing || drawing->IsEmpty() || drawing->Width() <= 0 || drawing->Height() <= 0
        || paintingFiles().contains(FDrawingFile))
        return false;
    TPaintingFile painting(FDrawingFile);
    // Scale is a percentage: at 150, a 40x20 drawing becomes 60x30.
    double zoom = Context.Scale / 100.0;
    QSizeF size(drawing->Width() * zoom, drawing->Height() * zoom);
    if (Fit && (size.width() > Area.width() || size.height() > Area.height())) {
        // Fitting only shrinks: a 200x100 picture in a 100x100 area gets shrink 0.5 and becomes
        // 100x50, while a smaller picture keeps its size.
        const double shrink = std::min(Area.width() / size.width(), Area.height() / size.height());
        zoom *= shrink;
        size *= shrink;
    }
    const QPointF at = Centred ? Area.center() - QPointF(size.width() / 2, size.height() / 2) : Area.topLeft();
    Canvas.save();
    // IntersectClip keeps any clip the caller has set and also keeps the picture inside Area.
    Canvas.setClipRect(Area, Qt::IntersectClip);
    Canvas.translate(at);
    drawing->PaintAt(&Canvas, zoom, zoom);
    Canvas.restore();
    return true;
}

void TFlexObjectList::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = PixelRect(Context);
    Canvas.save();
    // The picture is drawn at the top-left and shrunk to fit; when there is none, two offset
    // rectangles stand in for it.
    if (!PaintPicture(Canvas, Context, area, false, true)) {
        // Two stacked pictures.
        const double step = area.width() / 5;
        Canvas.setPen(QPen(Qt::darkGray, 1));
        Canvas.setBrush(QColor(224, 232, 255));
        Canvas.drawRect(QRectF(area.left() + step, area.top() + step / 2, area.width() - 1.5 * step,
                               area.height() - 1.5 * step));
        Canvas.drawRect(QRectF(area.left() + step / 2, area.top() + step, area.width() - 1.5 * step,
                               area.height() - 1.5 * step));
    }
    Canvas.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    Canvas.setBrush(Qt::NoBrush);
    // The frame is inset by half a pixel so that the 1-pixel dashed line lies inside the area.
    Canvas.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    Canvas.restore();
}
