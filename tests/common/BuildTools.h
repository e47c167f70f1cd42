#pragma once
// The parts of an installation that a build runs, linked from the build and
// source trees into a test installation the way the install step lays them
// out: the kit's headers (include/), its libraries and linker scripts
// (lib/host/, lib/host32/, lib/cortex-m4f/), the cross tools (gcc/bin/), the image wrapper
// (bin/zapwrap, also as bin/zapwrap.exe, the name the makefiles use) and the
// picture converters (unless they are there already).
#include "TestInstall.h"

#include <QDir>
#include <QFileInfo>
#include <utility>
#include <vector>

// Empty when every part is linked; else what is missing.
inline QString LinkBuildTools(const TTestInstall& AInstall, const QString& ACrossGcc)
{
    const QString source = TTestInstall::sourceDir();
    QDir build = QFileInfo(QStringLiteral(VELMARIS_PROGRAM)).dir();
    build.cdUp();
    std::vector<std::pair<QString, QString>> links = {
        {build.filePath("kit/libvelmaris_kit.a"), "lib/host/libvelmaris_kit.a"},
        {build.filePath("kit/velmaris_runner.o"), "lib/host/velmaris_runner.o"},
        {build.filePath("kit/kit.mk"), "lib/host/kit.mk"},
        {build.filePath("kit/cortex-m4f/libvelmaris_kit.a"), "lib/cortex-m4f/libvelmaris_kit.a"},
        {build.filePath("tools/bin/zapwrap"), "bin/zapwrap.exe"},
        {build.filePath("tools/bin/zapwrap"), "bin/zapwrap"},
    };
    // The 32-bit host kit, where the build has one.
    for (const char* part : {"libvelmaris_kit.a", "velmaris_runner.o", "kit.mk"})
        if (const QString built = build.filePath(QStringLiteral("kit/host32/") + part); QFileInfo::exists(built))
            links.emplace_back(built, QStringLiteral("lib/host32/") + part);
    // The kit's headers and the generated header of its panel fonts.
    for (const QString& header : QDir(source + "/kit/include").entryList({"*.h"}, QDir::Files))
        links.emplace_back(source + "/kit/include/" + header, "include/" + header);
    if (const QString fonts = build.filePath("kit/fonts/hmi_panel_fonts.h"); QFileInfo::exists(fonts))
        links.emplace_back(fonts, "include/hmi_panel_fonts.h");
    for (const QString& script : QDir(source + "/kit/panel").entryList({"*.ld"}, QDir::Files))
        links.emplace_back(source + "/kit/panel/" + script, "lib/cortex-m4f/" + script);
    const QDir crossTools = QFileInfo(ACrossGcc).dir();
    for (const QString& tool : crossTools.entryList({"arm-none-eabi-*"}, QDir::Files))
        links.emplace_back(crossTools.filePath(tool), "gcc/bin/" + tool);
    const bool convertersLinked = QFileInfo::exists(AInstall.bin() + "bmp2ppm") && QFileInfo::exists(AInstall.bin() + "pnmtoc");
    if (!convertersLinked && !AInstall.linkPictureConverters())
        return QStringLiteral("bmp2ppm or pnmtoc is missing: build the tools first");
    for (const auto& [target, relative] : links) {
        if (!QFileInfo::exists(target))
            return target + " is missing: build velmaris_kit_host, velmaris_kit_panel and zapwrap first";
        QDir().mkpath(QFileInfo(AInstall.path(relative)).absolutePath());
        if (!QFile::link(target, AInstall.path(relative)))
            return relative + " could not be linked";
    }
    return QString();
}
