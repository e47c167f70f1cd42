#pragma once
// A reference reader of the fragment that pnmtoc writes, written from
// docs/image-format.md alone: the format line, the comma-separated bytes, the
// palette and the pixel data (plain or compressed).
#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QVector>

struct TDecodedFragment {
    QString FormatName;
    int Bits = 0;
    bool Compressed = false;
    int ByteCount = 0;       // the bytes after the format line
    int Width = 0;
    int Height = 0;
    QVector<QRgb> Palette;   // empty for 1 bit per pixel
    QVector<int> Indices;    // one per pixel, rows from the top
};

// Fails (with a readable reason) on anything the format does not allow.
bool DecodeFragment(const QByteArray& text, TDecodedFragment& result, QString& error);
