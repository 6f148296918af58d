/*
 * Builds session services on loopback for tests and collects what they receive. LoopbackConfig
 * shortens every timer and aims searches at the given ports. MakeService creates and initializes a
 * service from that config. HostCopy and JoinCopy use it to open or join a session and create the
 * copy's player. Drain moves queued messages into the copy's inbox; WaitFor repeats it under the
 * Qt event loop, and Notices filters the inbox by notice type. A copy needs its service from
 * HostCopy or JoinCopy before any of these calls.
 */
#pragma once

// Service objects on loopback for tests: short timings, searches sent only to
// the given loopback ports, and helpers that wait for what arrives.

#include "net/session/SessionNotices.h"
#include "net/session/SessionService.h"
#include "support/LoopbackSessionConfig.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline const QUuid TestApplication{"{6f1d2c40-7f55-4b59-9a3e-1d0c4c2b9e11}"};

struct Received
{
    DPID from = 0;
    DPID to = 0;
    std::vector<std::uint8_t> bytes;
    // Messages not from DPID_SYSMSG yield 0, so a notice type never matches ordinary player data.
    std::uint32_t Notice() const { return from == DPID_SYSMSG ? NoticeType(bytes) : 0; }
};

inline SessionConfig LoopbackConfig(const std::vector<std::uint16_t>& searchPorts,
                                    std::uint16_t ownDiscoveryPort = 0)
{
    SessionConfig config;
    config.hostPort = 0;
    // A port of 0 means a free UDP port is picked instead.
    config.discoveryPort = ownDiscoveryPort != 0 ? ownDiscoveryPort : FreeUdpPort();
    for (const auto port : searchPorts)
        config.discoveryTargets.push_back("127.0.0.1:" + std::to_string(port));
    // With no search ports, searches go to the copy's own discovery port, so copies built from one
    // config find one another.
    if (config.discoveryTargets.empty())
        config.discoveryTargets.push_back("127.0.0.1:" + std::to_string(config.discoveryPort));
    config.keepAliveMs = 100;
    config.silenceTimeoutMs = 800;
    config.handshakeTimeoutMs = 500;
    config.sessionStaleMs = 1500;
    config.connectTimeoutMs = 3000;
    return config;
}

inline std::unique_ptr<CSessionService> MakeService(const SessionConfig& config)
{
    auto service = std::make_unique<CSessionService>(config);
    // A failed initialization is a test failure, but the service is returned anyway.
    EXPECT_EQ(service->InitializeConnection(CSessionService::TcpIpConnection(), 0), DP_OK);
    return service;
}

struct Copy
{
    std::unique_ptr<CSessionService> service;
    DPID id = 0;
    std::vector<Received> inbox;

    // Takes everything waiting into the inbox.
    void Drain()
    {
        // The buffer starts at 16 bytes. On buffer too small it grows to the reported size and the
        // same message is fetched again; the larger buffer is kept for later messages.
        std::vector<std::uint8_t> buffer(16);
        for (;;) {
            Received message;
            auto size = static_cast<std::uint32_t>(buffer.size());
            const HRESULT result =
                service->Receive(message.from, message.to, DPRECEIVE_ALL, buffer.data(), size);
            if (result == DPERR_BUFFERTOOSMALL) {
                buffer.resize(size);
                continue;
            }
            // Any other result ends the loop, the empty queue included.
            if (result != DP_OK)
                return;
            // Only the size bytes Receive reported are kept, not the whole buffer.
            message.bytes.assign(buffer.begin(), buffer.begin() + size);
            inbox.push_back(std::move(message));
        }
    }
    // Waits until the inbox holds at least count messages. Generous, because the
    // process tests share a busy machine; success returns at once.
    bool WaitFor(std::size_t count, int ms = 20000)
    {
        // qWaitFor runs the event loop between checks, which lets network traffic arrive.
        return QTest::qWaitFor(
            [&] {
                Drain();
                return inbox.size() >= count;
            },
            ms);
    }
    std::vector<Received> Notices(std::uint32_t type) const
    {
        std::vector<Received> found;
        // Matching messages are copied, so the inbox itself stays unchanged.
        for (const auto& message : inbox)
            if (message.Notice() == type)
                found.push_back(message);
        return found;
    }
};

inline std::string LoopbackAddress(const CSessionService& host)
{
    return "127.0.0.1:" + std::to_string(host.HostPort());
}

inline Copy HostCopy(const SessionConfig& config, const std::string& session,
                     std::uint32_t maxPlayers, const std::string& player = "Host",
                     const QUuid& application = TestApplication)
{
    Copy copy;
    copy.service = MakeService(config);
    DPSESSIONDESC2 desc;
    desc.guidApplication = application;
    desc.sessionName = session;
    desc.dwMaxPlayers = maxPlayers;
    desc.dwFlags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST;
    EXPECT_EQ(copy.service->Open(desc, DPOPEN_CREATE), DP_OK);
    // The host's own player is created as server player.
    EXPECT_EQ(copy.service->CreatePlayer(copy.id, player, DPPLAYER_SERVERPLAYER), DP_OK);
    return copy;
}

inline HRESULT JoinCopy(Copy& copy, const SessionConfig& config, const CSessionService& host,
                        const std::string& player, std::uint32_t flags = 0)
{
    copy.service = MakeService(config);
    DPSESSIONDESC2 desc;
    desc.guidApplication = TestApplication;
    // The copy joins by the host's loopback address, so no search is needed.
    desc.hostAddress = LoopbackAddress(host);
    const HRESULT opened = copy.service->Open(desc, DPOPEN_JOIN);
    // If the join fails, its error is returned and no player is created.
    if (opened != DP_OK)
        return opened;
    return copy.service->CreatePlayer(copy.id, player, flags);
}

inline std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}
