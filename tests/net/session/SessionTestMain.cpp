#include <QCoreApplication>
#include <gtest/gtest.h>

// The session service runs on an event loop; no test needs more than QtCore.
// Searches never leave loopback: a service made without explicit targets
// still sends only there.
int main(int argc, char** argv)
{
    qputenv("DISCORA_DISCOVERY_TARGETS", "127.0.0.1");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
