/*
 * Puts frame objects on the system clipboard in two forms at once, a private MIME type and plain
 * UTF-8 text, and reads them back, preferring the private type. Plain text counts only when, after
 * trimming whitespace, it starts with fkClipboard, so ordinary copied text is not taken for frame
 * objects.
 */
#include "ui/uQtClipboard.h"

#include "document/uFlexFiler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Plain text that begins like the clipboard form of frame objects.
bool isFrameObjectsText(const QByteArray& AText)
{
    return AText.trimmed().startsWith(fkClipboard);
}

} // namespace

QString TQtClipboard::text() const { return QGuiApplication::clipboard()->text(); }

void TQtClipboard::setText(const QString& AText) { QGuiApplication::clipboard()->setText(AText); }

void SetClipboardFrameObjects(const QByteArray& AText)
{
    // The clipboard takes ownership of the QMimeData once setMimeData is called.
    auto* data = new QMimeData;
    data->setData(QLatin1String(FrameObjectsMimeType), AText);
    data->setText(QString::fromUtf8(AText));
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray ClipboardFrameObjects()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return QByteArray();
    if (data->hasFormat(QLatin1String(FrameObjectsMimeType)))
        return data->data(QLatin1String(FrameObjectsMimeType));
    const QByteArray text = data->text().toUtf8();
    return isFrameObjectsText(text) ? text : QByteArray();
}

bool ClipboardHasFrameObjects()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasFormat(QLatin1String(FrameObjectsMimeType)) || isFrameObjectsText(data->text().toUtf8()));
}
