#include "document/uFlexPanel.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Window tests run with a QApplication on the offscreen platform, in the
// Fusion style with a fixed font at device-pixel ratio 1, so that sizes and
// pictures do not depend on the desktop. The user's cache folder is one of
// this run alone. Frame documents know their control classes, as in the program.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    RegisterStoredClassNames();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
