/*
 * Turns each text line of a widget into a picture file and links an object list of those files to
 * the widget; it can also remove that link. ConvertTextToPictures renders each line with
 * RenderTextLine, names the files with TextPictureFileName and builds the list through
 * newObjectList. HasTextPictures recognises such a list by recomputing the first file name, and
 * RemoveTextPictures relies on that check before clearing the reference. An object list is freed
 * only when the widget's own reference property is its sole referrer.
 */
#include "document/uTextToPictures.h"

#include "document/uDrawingLib.h"
#include "document/uFlexGroup.h"
#include "document/uFlexHistory.h"
#include "document/uFlexLayer.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPicture.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexScheme.h"
#include "document/uFlexText.h"
#include "document/uImportImages.h"
#include "project/uErrors.h"
#include "project/uPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

// Whether nothing but the widget refers to the list.
bool onlyUsedBy(const TFlexObjectList* List, const TFlexWidget* Widget)
{
    // Any referrer other than the widget's own RefObject property keeps the list alive.
    for (TRefProp* ref : List->Referrers())
        if (ref != Widget->RefObjectProp())
            return false;
    return true;
}

TFlexObjectList* newObjectList(TFlexWidget* Widget, TFlexControl* Frame, const QStringList& Entries)
{
    // The old list is freed before the new one is made, and only when nothing else refers to it.
    if (TFlexObjectList* old = Widget->RefObjectList(); old && onlyUsedBy(old, Widget))
        old->Free();
    TFlexPanel* panel = Widget->Owner();
    // The widget's own layer, or the panel's active layer when the widget has none.
    TFlexLayer* layer = Widget->Layer() ? Widget->Layer() : panel->ActiveLayer();
    auto* list = TFlexControl::Create<TFlexObjectList>(panel, Frame, layer);
    // The list sits at the widget's top-left corner with the icon size, not the widget's size.
    list->SetDocRect(QRect(Widget->DocRect().topLeft(), QSize(WidgetIconSize, WidgetIconSize)));
    list->Objects()->setItems(Entries);
    Widget->RefObjectProp()->setTarget(list);
    return list;
}

} // namespace

QString TextPictureFileName(const QString& ProjectName, const TFlexWidget* Widget, int Index)
{
    QString name = ProjectName + "_" + Widget->UniqName() + "_" + QString::number(Index);
    // Control characters and the listed separators become "_": a unique name "a/b" gives
    // "P_a_b_0.hwd" for project "P".
    for (QChar& c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = '_';
    return name + ".hwd";
}

QImage RenderTextLine(const TFlexWidget* Widget, const QString& Line)
{
    // Document units divided by 1000 give pixels, with at least 1 per side: a width of 800 units
    // still makes a 1-pixel-wide picture.
    const QSize size(std::max(1, Widget->Width() / 1000), std::max(1, Widget->Height() / 1000));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw Exception(QString("Cannot make a picture of %1 x %2 pixels").arg(size.width()).arg(size.height()));
    const bool radio = dynamic_cast<const TFlexRadioButton*>(Widget) != nullptr;
    image.fill(ColorToQColor(radio ? clWhite : Widget->FillColor()));
    // An empty line, a missing font or no text measurement gives a picture that is only filled.
    if (Line.isEmpty() || !Widget->Font() || !CanMeasureText())
        return image;
    QPainter painter(&image);
    Widget->Font()->Setup(&painter, 100);
    painter.setPen(ColorToQColor(Widget->OutlineColor()));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, Line);
    return image;
}

TFlexObjectList* ConvertTextToPictures(TFlexWidget* Widget)
{
    auto* text = dynamic_cast<TStrListProp*>(Widget->TextProp());
    if (!text || text->LinesCount() == 0 || !Widget->RefObjectProp())
        return nullptr;
    TFlexControl* frame = Widget->ParentScheme();
    if (!frame)
        throw Exception(QStringLiteral("The widget is on no frame."));
    const TPicturePaths paths = PicturePathsOf(Widget->Owner());
    if (paths.ProjectDir.isEmpty())
        throw Exception(QStringLiteral("No project is open."));
    const QString folder =
        Platform::ResolveIgnoringCase(QDir(paths.ProjectDir).filePath(Platform::ToNativePath(paths.PicturesFolder)));
    if (!QDir().mkpath(folder))
        throw EFileError(QString("Cannot create folder \"%1\"").arg(folder));
    QStringList entries;
    for (int i = 0; i < text->LinesCount(); ++i) {
        const QString name = TextPictureFileName(paths.ProjectName, Widget, i);
        const QString file = QDir(folder).filePath(name);
        SavePictureItemFile(file, RenderTextLine(Widget, text->Items().at(i)));
        // Only files that exist after saving enter the list. When none exists, nothing in the
        // document changes and null results.
        if (QFileInfo(file).isFile())
            entries << QStringLiteral("[Pictures]\\") + name;
    }
    if (entries.isEmpty())
        return nullptr;
    // The undo step is opened only after every file is written, so only the list's creation, the
    // freeing of the old list and the reference change fall into it.
    TPanelStep step(Widget->Owner(), &TPanelPropsHistoryGroupClass);
    return newObjectList(Widget, frame, entries);
}

bool HasTextPictures(const TFlexWidget* Widget)
{
    const TFlexObjectList* list = Widget->RefObjectList();
    if (!list || !Widget->Owner() || list->Objects()->LinesCount() == 0)
        return false;
    // Recomputed from the current project name and the widget's unique name, so a list made under
    // other names is not recognised.
    const QString first = QStringLiteral("[Pictures]\\") +
                          TextPictureFileName(PicturePathsOf(Widget->Owner()).ProjectName, Widget, 0);
    // Only the first entry is checked, ignoring case.
    return list->Objects()->Items().first().compare(first, Qt::CaseInsensitive) == 0;
}

void RemoveTextPictures(TFlexWidget* Widget)
{
    if (!HasTextPictures(Widget))
        return;
    TPanelStep step(Widget->Owner(), &TPanelPropsHistoryGroupClass);
    TFlexObjectList* list = Widget->RefObjectList();
    // The reference is cleared first; the list itself is freed only when no other referrer
    // remains.
    Widget->RefObjectProp()->setTarget(nullptr);
    if (onlyUsedBy(list, Widget))
        list->Free();
}
