#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

// Tests run with a QGuiApplication on the offscreen platform (fonts, images).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
