#pragma once

// What the session benchmarks share: a host that reaches nothing beyond
// loopback, opened as the benchmark's child process, and the child's memory.
#include "net/session/SessionService.h"

#include <QUuid>

#include <cstdio>
#include <fstream>
#include <string>

inline SessionConfig LoopbackOnly()
{
    SessionConfig config;
    config.hostPort = 0;
    config.discoveryTargets = {"127.0.0.1:9"}; // nothing is searched for
    return config;
}

inline long ResidentKiB(long long pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Opens the session with its server player (`id`) and tells the parent the
// port on standard output; false when the session could not be opened.
inline bool OpenBenchmarkHost(CSessionService& host, const QUuid& application, const char* name,
                              DPID& id)
{
    host.InitializeConnection(CSessionService::TcpIpConnection(), 0);
    DPSESSIONDESC2 desc;
    desc.guidApplication = application;
    desc.sessionName = name;
    if (host.Open(desc, DPOPEN_CREATE) != DP_OK ||
        host.CreatePlayer(id, "Host", DPPLAYER_SERVERPLAYER) != DP_OK)
        return false;
    std::printf("%u\n", host.HostPort());
    std::fflush(stdout);
    return true;
}
