/*
 * Builds the inspector's control list for one frame and draws its icons. ControlListEntries puts
 * the frame first, then the panel's layers sorted by name, then every control nested in the frame,
 * collected depth-first and sorted. ControlListSeparatorAfter finds where the frame and layer
 * entries end so a view can draw a line there. ControlIconKind classifies a control by its dynamic
 * type, and ControlIcon paints a 16 by 16 picture for that kind.
 */
#include "ui/uInspectorControlList.h"

#include "document/uFlexBox.h"
#include "document/uFlexConnector.h"
#include "document/uFlexCurve.h"
#include "document/uFlexEllipse.h"
#include "document/uFlexGroup.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPicture.h"
#include "document/uFlexScheme.h"
#include "document/uFlexText.h"
#include "document/uFlexWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace {

QString entryText(const QString& Path, const TFlexControl* Control)
{
    // A control with unique name "Box24" under path "Group1" gives "Group1.Box24"; a top-level
    // control gets no prefix.
    return (Path.isEmpty() ? QString() : Path + QLatin1Char('.')) + Control->UniqName();
}

// Recurses into any control that has children, and the path grows by each parent's Name rather
// than its UniqName.
void addChildren(const TFlexControl* Parent, const QString& Path, std::vector<TControlListEntry>& Entries)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        TFlexControl* child = Parent->Control(i);
        Entries.push_back({entryText(Path, child), child, ControlIconKind(child)});
        if (child->Count() > 0)
            addChildren(child, Path.isEmpty() ? child->Name() : Path + QLatin1Char('.') + child->Name(), Entries);
    }
}

void sortEntries(std::vector<TControlListEntry>::iterator From, std::vector<TControlListEntry>::iterator To)
{
    // Stable and case-insensitive, so entries that differ only in case keep their depth-first
    // order.
    std::stable_sort(From, To, [](const TControlListEntry& a, const TControlListEntry& b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
}

void drawKind(QPainter& p, TControlIconKind Kind)
{
    // A shared 11 by 9 rectangle for box, ellipse and rounded shapes; half-pixel coordinates put
    // 1-pixel antialiased lines on pixel centres.
    const QRectF r(2.5, 3.5, 11, 9);
    switch (Kind) {
    case ciFrame:
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.fillRect(QRectF(2, 2, 12, 3), Qt::darkBlue);
        break;
    case ciLayer:
        p.drawPolygon(QPolygonF({{1.5, 6.5}, {8, 3}, {14.5, 6.5}, {8, 10}}));
        p.drawPolyline(QPolygonF({{1.5, 9.5}, {8, 13}, {14.5, 9.5}}));
        break;
    case ciBox:
        p.drawRect(r);
        break;
    case ciEllipse:
        p.drawEllipse(r);
        break;
    case ciCurve: {
        QPainterPath path(QPointF(1.5, 12.5));
        path.cubicTo(4, 0, 11, 16, 14.5, 3.5);
        p.drawPath(path);
        break;
    }
    case ciText: {
        QFont f = p.font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case ciPicture:
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawPolyline(QPolygonF({{2, 13}, {6, 7}, {9, 11}, {11, 9}, {14, 13}}));
        break;
    case ciGroup:
        p.drawRect(QRectF(1.5, 1.5, 8, 7));
        p.drawRect(QRectF(6.5, 7.5, 8, 7));
        break;
    case ciConnector:
        p.drawRect(QRectF(1.5, 1.5, 4, 4));
        p.drawRect(QRectF(10.5, 10.5, 4, 4));
        p.drawPolyline(QPolygonF({{5.5, 3.5}, {12.5, 3.5}, {12.5, 10.5}}));
        break;
    case ciOther:
        p.drawRoundedRect(r, 2, 2);
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    }
}

// True for T and for any subclass of T, which is why ControlIconKind tests subclasses first.
template <class T>
bool is(const TFlexControl* Control)
{
    return dynamic_cast<const T*>(Control) != nullptr;
}

} // namespace

std::vector<TControlListEntry> ControlListEntries(TFlexPanel* Panel, TFlexControl* Frame)
{
    std::vector<TControlListEntry> entries;
    // An empty list is returned when either argument is null.
    if (!Panel || !Frame)
        return entries;
    entries.push_back({Frame->UniqName(), Frame, ControlIconKind(Frame)});
    // The layers come from the panel, not the frame, so each frame lists all of the document's
    // layers.
    if (TFlexLayers* layers = Panel->Layers())
        for (int i = 0; i < layers->Count(); ++i)
            entries.push_back({layers->Control(i)->UniqName(), layers->Control(i), ciLayer});
    // The frame stays at index 0, and only the layers are sorted.
    sortEntries(entries.begin() + 1, entries.end());
    const size_t structure = entries.size();
    addChildren(Frame, QString(), entries);
    // The controls are sorted among themselves, after all the frame and layer entries.
    sortEntries(entries.begin() + long(structure), entries.end());
    return entries;
}

int ControlListSeparatorAfter(const std::vector<TControlListEntry>& Entries)
{
    auto structural = [](const TControlListEntry& e) { return e.Icon == ciFrame || e.Icon == ciLayer; };
    // Walks backwards for an ordinary entry that follows a structural one; [frame, layer A, layer
    // B, box] gives 2. With no ordinary entry, or fewer than two entries, the result is -1.
    for (size_t i = Entries.size(); i-- > 1;)
        if (!structural(Entries[i]) && structural(Entries[i - 1]))
            return int(i - 1);
    return -1;
}

TControlIconKind ControlIconKind(const TFlexControl* Control)
{
    // Subclasses before their bases: widgets are boxes, texts too, connectors curves.
    const std::pair<bool (*)(const TFlexControl*), TControlIconKind> kinds[] = {
        {is<TFlexCustomScheme>, ciFrame}, {is<TFlexLayer>, ciLayer},     {is<TFlexWidget>, ciOther},
        {is<TFlexText>, ciText},          {is<TFlexBox>, ciBox},         {is<TFlexEllipse>, ciEllipse},
        {is<TFlexConnector>, ciConnector}, {is<TFlexCurve>, ciCurve},     {is<TFlexPicture>, ciPicture},
        {is<TFlexGroup>, ciGroup},
    };
    // The first matching test wins; a control that matches none, including a null pointer, gets
    // ciOther.
    for (const auto& [test, kind] : kinds)
        if (test(Control))
            return kind;
    return ciOther;
}

QIcon ControlIcon(TControlIconKind Kind)
{
    QPixmap pixmap(16, 16);
    // A transparent background lets only the drawing show.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    // Text and curve are open shapes, so they are drawn without fill; the others are filled with a
    // light colour.
    p.setBrush(Kind == ciText || Kind == ciCurve ? QBrush(Qt::NoBrush) : QBrush(QColor(250, 250, 210)));
    drawKind(p, Kind);
    // Painting is ended before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}
