#pragma once
// Picture files turned into drawing-library items of the project's pictures
// folder: one item file per picture, holding a group with one picture control
// of the picture's size.
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What happens to an item file that exists already.
enum TImportOutput { ioSkipExistent, ioOverwrite };

// Receives one line of the import's log.
using TImportLog = std::function<void(const QString& Line)>;

// Where the item of a picture goes: the project folder, the pictures folder
// (stored name, either separator) and the picture's name with ".hwd" in place
// of its extension.
QString ImportTargetPath(const QString& ProjectDir, const QString& PicturesFolder, const QString& FileName);

// Pixels as document units (1000 per pixel); EIntOverflow beyond 32 bits.
qint32 PixelsToUnits(qint64 Pixels);

// Writes an item file holding a group with one picture of Image's size, the
// picture masked with MaskColor (0x00BBGGRR) when given. Atomic: a failed
// write (EFileError) leaves an existing file as it was.
void SavePictureItemFile(const QString& Target, const QImage& Image, std::optional<qint32> MaskColor = std::nullopt);

// Imports one picture file into the item file Target. The picture is read
// by the reader of its own format (the content decides, not the name); a PNG
// file's transparency is logged and a single transparent colour becomes the
// picture's mask colour, while any alpha channel is dropped. Exception when
// the picture cannot be read, EFileError when the file cannot be written,
// EIntOverflow when the picture is too large for a document.
void ImportImageToLibrary(const QString& FileName, const QString& Target, const TImportLog& Log);

// "Select files": imports the files from the last to the first, each after an
// empty log line. Missing files are logged and skipped; existing targets are
// skipped or overwritten as Output says. The first failure stops the import
// (the files written before it stay) and is passed on.
void ImportImages(const QStringList& Files, const QString& ProjectDir, const QString& PicturesFolder,
                  TImportOutput Output, const TImportLog& Log);
