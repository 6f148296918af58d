// The network log as a user reads it: a name chosen to forge a line stays
// inside its own line, and two players of one name are told apart.
#include "FakeNetWindow.h"
#include "support/LoopbackSessionConfig.h"
#include "support/MessageBoxRecorder.h"

#include "net/ApplicationGuid.h"
#include "net/session/SessionNotices.h"
#include "net/session/SessionService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QStringList logged;

void Record(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "discora.net")
        logged.append(message);
}

// A copy joining the host directly through the session service, as any
// program speaking the protocol may, under a name of its choosing.
std::unique_ptr<CSessionService> Join(const std::string& address, const std::string& name)
{
    auto service = std::make_unique<CSessionService>(LoopbackSessionConfig());
    service->InitializeConnection(CSessionService::TcpIpConnection(), 0);
    DPSESSIONDESC2 desc;
    desc.guidApplication = DiscoraApplicationGuid;
    desc.hostAddress = address;
    DPID id = 0;
    if (service->Open(desc, DPOPEN_JOIN) != DP_OK || service->CreatePlayer(id, name, 0) != DP_OK)
        return nullptr;
    return service;
}

TEST(NetLog, PeerNamesStayOnTheirOwnLineAndCarryTheirIds)
{
    MessageBoxRecorder boxes;
    logged.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("discora.net.info=true"));
    const QtMessageHandler previous = qInstallMessageHandler(Record);

    CNetSession session(LoopbackSessionConfig());
    CFakeNetWindow window(session);
    window.wizard = HostingWizard(window, "Host", "Friday game", 8);
    ASSERT_EQ(session.Connect(window), DP_OK);
    window.newGameOpen = true;
    const std::string address = session.HostAddresses().back();

    std::vector<std::unique_ptr<CSessionService>> guests;
    for (const std::string name : {"Guest", "Guest", "Guest\ndiscora.net: Guest left"}) {
        guests.push_back(Join(address, name));
        ASSERT_TRUE(guests.back());
    }
    guests.clear();
    const auto lines = [] {
        return std::count_if(logged.begin(), logged.end(),
                             [](const QString& line) { return line.contains("\"Guest"); });
    };
    QElapsedTimer clock;
    clock.start();
    while (lines() < 6 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        session.PumpMessages(window);
    }
    session.Disconnect();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    QStringList arrivals;
    for (const QString& line : logged) {
        EXPECT_FALSE(line.contains('\n') || line.contains('\r')) << line.toStdString();
        if (line.contains("arrived"))
            arrivals.append(line);
    }
    ASSERT_EQ(arrivals.size(), 3) << logged.join(" | ").toStdString();
    EXPECT_NE(arrivals[0], arrivals[1]); // the same name, but two ids
    EXPECT_TRUE(arrivals[0].startsWith("\"Guest\" (id ")) << arrivals[0].toStdString();
    EXPECT_TRUE(arrivals[2].startsWith("\"Guest\\ndiscora.net: Guest left\" (id "))
        << arrivals[2].toStdString();
}

} // namespace
