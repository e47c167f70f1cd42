/*
 * Adds picture arrays to the shared text: each definition with its data lines goes to the C text,
 * and an extern declaration of the same byte count goes to the header.
 */
#include "render/gen_imagedata.h"

void TImageData::save2c(const QStringList& ALines)
{
    FText.C.AddStrings(ALines);
}

void TImageData::save2h(const QString& ALine)
{
    FText.H.Add(ALine);
}

void TImageData::AppendArray(const QString& AName, const TImageLines& AData)
{
    QStringList lines;
    lines << Fmt(QStringLiteral("const unsigned char %s[] = "), AName) << QStringLiteral("{");
    lines << AData.Lines;
    lines << Fmt(QStringLiteral("};  // len=%d"), AData.ByteCount);
    save2c(lines);
    save2h(Fmt(QStringLiteral("extern const unsigned char %s[%d];"), AName, AData.ByteCount));
}
