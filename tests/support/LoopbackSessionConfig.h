#pragma once

#include "net/session/SessionConfig.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <cstdint>
#include <string>

// A UDP port free on loopback right now.
inline std::uint16_t FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Sessions of one test process on loopback only: any free port for hosting,
// and a discovery port of this process's own, so that test programs running
// side by side never find each other's games.
inline SessionConfig LoopbackSessionConfig()
{
    static const std::uint16_t discoveryPort = FreeUdpPort();
    SessionConfig config;
    config.hostPort = 0;
    config.discoveryPort = discoveryPort;
    config.discoveryTargets = {"127.0.0.1:" + std::to_string(discoveryPort)};
    // A machine busy with other work may hold a test process back for
    // seconds: only a copy that really left may count as gone.
    config.silenceTimeoutMs = 120000;
    config.connectTimeoutMs = 60000;
    return config;
}
