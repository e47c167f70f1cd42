#pragma once
// How a PNG file is transparent, read from its header chunks: pictures keep
// a single transparent colour as their mask colour, while an alpha channel
// is dropped (pictures have no partial transparency).
#include <QByteArray>
#include <QRgb>

enum TPngTransparencyKind { ptNone, ptColor, ptAlpha };

struct TPngTransparency {
    TPngTransparencyKind Kind = ptNone;
    QRgb Color = 0;  // the transparent colour (ptColor), alpha ignored
};

// Data that is not a PNG, or is cut short, reads as ptNone. A palette with
// exactly one fully transparent entry and every other entry opaque is a
// single colour; any other partial palette transparency is an alpha channel.
TPngTransparency ReadPngTransparency(const QByteArray& Data);
