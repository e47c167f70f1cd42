#include "render/gen_imagedata.h"

void TImageData::save2c(const QStringList& ALines)
{
    FText.C.AddStrings(ALines);
}

void TImageData::save2h(const QString& ALine)
{
    FText.H.Add(ALine);
}
