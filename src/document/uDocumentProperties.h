#pragma once
// The values of the document-properties dialog, read from and applied to a
// frame document: title, comment, user data, size, connector gap, binary form
// and the read-only version.
#include <QString>
#include <QStringList>

class TFlexPanel;

struct TDocumentProperties {
    QString Title;             // the document name (the "document" line)
    QStringList Comment;       // the root's "Hint"
    QStringList UserData;      // the root's "UserData" lines (name=value)
    int DocWidth = 0;          // pixels
    int DocHeight = 0;         // pixels
    int ConnectorsMinGap = 0;  // pixels
    bool SaveAsBinary = false;
    QString Version;           // "%d.%d", shown read-only
};

TDocumentProperties ReadDocumentProperties(const TFlexPanel& Panel);
// Writes every value back (OK of the dialog); the version is not changed.
void ApplyDocumentProperties(TFlexPanel& Panel, const TDocumentProperties& Values);
