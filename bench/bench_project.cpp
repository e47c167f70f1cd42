// Opens and saves a generated project of 10,000 tags on 200 devices and
// reports the times as ratios: opening against parsing the same file with the
// XML stream parser alone, saving against writing the same bytes with one write.
#include "project/uDM.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

#include "BenchProject.h"
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 7;
using BenchProject::kDevices;
using BenchProject::kTagsPerDevice;
using BenchProject::generatedProject;

// Answers the whole file as bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // The answer is the project file's path; its folder receives the saved copies below.
    const QString path = BenchProject::InstallWithProject(tmp.path());
    const QString projectDir = QFileInfo(path).path();
    TDataModule& dm = Tdm();

    const double parse = MedianMs(kRuns, [&] {
        // The baseline covers reading the file, decoding UTF-8 and tokenising the XML, with no
        // tree built.
        QXmlStreamReader reader(QString::fromUtf8(readAll(path)));
        while (!reader.atEnd())
            reader.readNext();
    });
    const double open = MedianMs(kRuns, [&] {
        // Each run closes the project left by the previous run and initialises a fresh one before
        // opening, so every run starts empty; the last run leaves the project open for the save
        // timing.
        dm.CloseProject();
        dm.InitProject(nullptr);
        dm.OpenProject(path);
    });
    dm.Project()->setIsOpen(true);
    const QString savedPath = projectDir + "/Saved.hxp";
    // Saving goes to Saved.hxp beside the generated project.
    dm.Project()->setProjectFileName(savedPath);
    const double save = MedianMs(kRuns, [&] { dm.Project()->SaveFile(); });
    // The bytes that SaveFile wrote, so the baseline writes exactly the same amount.
    const QByteArray bytes = readAll(savedPath);
    const double write = MedianMs(kRuns, [&] {
        // QSaveFile writes the data and replaces the target only on commit.
        QSaveFile f(projectDir + "/Plain.hxp");
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    });

    std::printf("project of %d devices, %d tags, %lld bytes\n", kDevices, kDevices * kTagsPerDevice,
                static_cast<long long>(bytes.size()));
    std::printf("open  %8.2f ms   XML parse alone  %8.2f ms   ratio %.2fx\n", open, parse, open / parse);
    std::printf("save  %8.2f ms   one write        %8.2f ms   ratio %.2fx\n", save, write, save / write);
    dm.CloseProject();
    // The data module from Tdm is released last, after its project is closed.
    DestroyTdm();
    return 0;
}
