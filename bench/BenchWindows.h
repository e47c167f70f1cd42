#pragma once
// Start of the benchmarks that open windows: the stored class names known,
// and the data module on a private copy of the installation data in Dir
// (laid out as <Dir>/bin). The QApplication is made by the caller, offscreen.
#include "document/uFlexPanel.h"
#include "project/uDM.h"
#include "project/uPlatform.h"

#include <QTemporaryDir>

inline TDataModule& BenchDataModule(const QTemporaryDir& Dir)
{
    RegisterStoredClassNames();
    Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/data"), Dir.filePath("bin"));
    return CreateTdm(Dir.filePath("bin"));
}
