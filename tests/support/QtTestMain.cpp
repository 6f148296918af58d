#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole binary; it must exist
// before any test creates a widget and outlive them all.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
