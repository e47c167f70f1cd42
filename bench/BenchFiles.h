#pragma once
// The generated files of a project folder, and plain writes of the same
// bytes: the baseline of the render benchmarks.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <vector>

struct TGeneratedFile {
    QString name;
    QByteArray bytes;
};

// Every file of the folder except the project's own (those whose names start with ownPrefix).
inline std::vector<TGeneratedFile> GeneratedFiles(const QString& dir, const QString& ownPrefix)
{
    std::vector<TGeneratedFile> files;
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files)) {
        if (info.fileName().startsWith(ownPrefix))
            continue;
        QFile f(info.filePath());
        f.open(QIODevice::ReadOnly);
        files.push_back({info.fileName(), f.readAll()});
    }
    return files;
}

inline void WritePlain(const QString& dir, const std::vector<TGeneratedFile>& files)
{
    for (const TGeneratedFile& file : files) {
        QFile f(dir + QLatin1Char('/') + file.name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(file.bytes);
    }
}

inline void RemoveGenerated(const QString& dir, const std::vector<TGeneratedFile>& files)
{
    for (const TGeneratedFile& file : files)
        QFile::remove(dir + QLatin1Char('/') + file.name);
}
