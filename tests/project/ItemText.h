#pragma once
// The text an item writes through the indented writer, for element tests.
#include "project/uHMIItem.h"
#include "project/uWriter.h"

#include <QBuffer>

// What item.WriteData writes at the given indentation (byte-order mark removed).
inline QString WrittenText(const THMIItem& item, int tabs = 0)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        THMIWriter w(&buf);
        w.Tab(tabs);
        item.WriteData(w);
        w.Commit();
    }
    QString s = QString::fromUtf8(buf.data());
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    return s;
}
