#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole binary; it must exist
// before any test creates a widget and outlive them all.
int main(int argc, char** argv)
{
    // ctest lists the cases by running the binary too, without the test
    // environment; widget tests never need a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
