#include "ui/uQtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QString TQtClipboard::text() const { return QGuiApplication::clipboard()->text(); }

void TQtClipboard::setText(const QString& AText) { QGuiApplication::clipboard()->setText(AText); }
