/*
 * Keeps one library item inside a private TFlexPanel and draws previews of it. LoadFromFile fills
 * the single TFlexLibItem that is created with the panel, then records its first child's size in
 * pixels. Draw, DrawStretched and DrawCircularly all end in PaintAt. PaintAt scales the painter
 * and passes the item to the painter function that SetLibItemPainter installed. That function is
 * one static, shared by every TDrawingLib.
 */
#include "document/uDrawingLib.h"

#include "document/uFlexFiler.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uErrors.h"
#include "project/uPlatform.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

void DefaultLibItemPainter(QPainter& Canvas, TFlexControl* Item, const TPaintContext& Context)
{
    Item->Paint(Canvas, Context);
}

TLibItemPainter& libItemPainter()
{
    // The function-local static is created on first use, and every caller shares it.
    static TLibItemPainter painter = DefaultLibItemPainter;
    return painter;
}

} // namespace

void SetLibItemPainter(TLibItemPainter Painter)
{
    libItemPainter() = Painter ? std::move(Painter) : TLibItemPainter(DefaultLibItemPainter);
}

int LibPreviewZoom(int ItemW, int ItemH, int W, int H)
{
    if (ItemW <= 0 || ItemH <= 0)
        return 100;
    // The multiplication is done in qint64 so that W * 100 cannot overflow. The smaller ratio lets
    // both sides fit. For example, a 200 x 100 item in 150 x 150 gives min(75, 150) = 75.
    const qint64 zoom = std::min(qint64(W) * 100 / ItemW, qint64(H) * 100 / ItemH);
    // A very small box still gives 1 %, and a one-pixel item in a large box stops at 50000 %.
    return int(std::clamp<qint64>(zoom, 1, 50000));
}

void SaveLibItemFile(const QString& fname, const std::vector<TFlexControl*>& Controls)
{
    SaveLibFile(fname, [&](TFlexFiler* filer) {
        for (TFlexControl* c : Controls)
            c->SaveToFiler(filer, QString());
    });
}

// --------------------------------------------------------------- TDrawingLib

TDrawingLib::TDrawingLib() : FFlex(std::make_unique<TFlexPanel>())
{
    FFlex->NewDocument();
    // The item is created only once, in the panel's active scheme and layer. Clear empties it
    // instead of replacing it, so FActiveLibItem stays valid for the object's whole life.
    FActiveLibItem = TFlexControl::Create<TFlexLibItem>(FFlex.get(), FFlex->ActiveScheme(), FFlex->ActiveLayer());
}

TDrawingLib::~TDrawingLib() = default;

void TDrawingLib::Clear()
{
    FActiveLibItem->Clear();
    FWidth = 0;
    FHeight = 0;
}

void TDrawingLib::LoadFromFile(const QString& fname)
{
    // Clearing first means a missing file leaves an empty item with zero size.
    Clear();
    if (!QFileInfo::exists(fname))
        return;
    try {
        // The whole file is read into memory and parsed from a buffer.
        QByteArray bytes = Platform::ReadFileBytes(fname);
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        TFlexReader filer(&file);
        ReadItem(&filer);
    } catch (const std::exception& e) {
        // Children read before the failure are removed, so the item is empty when the Exception
        // leaves.
        Clear();
        throw Exception(QString("Cannot read library item \"%1\": %2").arg(fname, QString::fromUtf8(e.what())));
    }
    if (IsEmpty())
        return;
    // Only the first child gives the size, and integer division drops the fraction. For example,
    // 12999 units give 12 pixels.
    FWidth = FActiveLibItem->Control(0)->Width() / 1000;
    FHeight = FActiveLibItem->Control(0)->Height() / 1000;
}

void TDrawingLib::ReadItem(TFlexFiler* Filer)
{
    // The first line after the header must be an object line, otherwise the file is rejected
    // before any block is loaded.
    QString line = LoadLibHeader(Filer);
    if (line.isEmpty() || !StrBeginsWith(line, fkObject))
        throw Exception(QStringLiteral("Data format error"));
    LoadLibBlocks(FFlex.get(), Filer, [&] {
        // The first pass uses the line that has already been read. Later lines come from
        // LoadStrCheck until it returns false, and lines that do not begin an object are passed
        // over here.
        do {
            if (!line.isEmpty() && StrBeginsWith(line, fkObject))
                FFlex->LoadFlexControl(Filer, FActiveLibItem, line);
        } while (Filer->LoadStrCheck(line));
    });
}

void TDrawingLib::SaveToFile(const QString& fname) const
{
    std::vector<TFlexControl*> children;
    for (int i = 0; i < FActiveLibItem->Count(); ++i)
        children.push_back(FActiveLibItem->Control(i));
    SaveLibItemFile(fname, children);
}

void TDrawingLib::PaintAt(QPainter* ACanvas, double ScaleX, double ScaleY) const
{
    ACanvas->save();
    ACanvas->scale(ScaleX, ScaleY);
    TPaintContext context;
    // The origin maps the item's document top-left corner to the painter's origin, so the item
    // draws from (0, 0) before scaling.
    context.Origin = context.MapPoint(FActiveLibItem->DocRect().left(), FActiveLibItem->DocRect().top()).toPoint();
    libItemPainter()(*ACanvas, FActiveLibItem, context);
    ACanvas->restore();
}

void TDrawingLib::Draw(QPainter* ACanvas, int X, int Y, int W, int H, const QColor& Background) const
{
    if (W <= 0 || H <= 0)
        return;
    QImage bitmap(W, H, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Background);
    if (!IsEmpty()) {
        // Centring example: W = H = 150 and an item of 200 x 100 give a zoom of 75. The drawn size
        // is then 150 x 75, so the offsets are 0 and (150 - 75) / 2 = 37.
        const int zoom = LibPreviewZoom(FWidth, FHeight, W, H);
        QPainter painter(&bitmap);
        painter.translate((W - LibZoomed(FWidth, zoom)) / 2, (H - LibZoomed(FHeight, zoom)) / 2);
        PaintAt(&painter, zoom / 100.0, zoom / 100.0);
    }
    ACanvas->drawImage(X, Y, bitmap);
}

void TDrawingLib::DrawStretched(QPainter* ACanvas, const QRect& R) const
{
    // A zero size would divide by zero in the scale factors, so nothing is drawn.
    if (IsEmpty() || FWidth <= 0 || FHeight <= 0)
        return;
    ACanvas->save();
    ACanvas->translate(R.topLeft());
    // Each axis is scaled on its own, so the item's proportions are not kept.
    PaintAt(ACanvas, double(R.width()) / FWidth, double(R.height()) / FHeight);
    ACanvas->restore();
}

void TDrawingLib::DrawCircularly(QPainter* ACanvas, const QRect& R, const QColor& Fill, const QColor& Outline) const
{
    ACanvas->save();
    ACanvas->setPen(Outline);
    ACanvas->setBrush(Fill);
    ACanvas->drawEllipse(R);
    QPainterPath circle;
    circle.addEllipse(R);
    // Intersecting the clip keeps any clip the caller already set. The restore at the end removes
    // both.
    ACanvas->setClipPath(circle, Qt::IntersectClip);
    DrawStretched(ACanvas, R);
    ACanvas->restore();
}
