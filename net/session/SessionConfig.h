#pragma once

// Ports, discovery targets and timings of one service object. The program
// uses FromEnvironment(); tests give short timings and loopback targets.

#include <cstdint>
#include <string>
#include <vector>

struct SessionConfig
{
    // Hosting (TCP): the port a host listens on and a joining copy dials
    // when the address names none. 0 = any free port (tests).
    static constexpr std::uint16_t DefaultHostPort = 28001;
    // Discovery (UDP): hosts answer searches of the local network here.
    static constexpr std::uint16_t DefaultDiscoveryPort = 28002;

    std::uint16_t hostPort = DefaultHostPort;
    std::uint16_t discoveryPort = DefaultDiscoveryPort;
    // Where a search of the local network is sent ("host:port" or "host",
    // then discoveryPort). Empty = the broadcast address of every interface.
    std::vector<std::string> discoveryTargets;

    int keepAliveMs = 2000;        // a quiet link sends a keep-alive this often
    int silenceTimeoutMs = 10000;  // a peer heard nothing of this long is gone
    int handshakeTimeoutMs = 5000; // a connection must identify itself by then
    int sessionStaleMs = 5000;     // an enumerated session not heard of drops out
    int connectTimeoutMs = 10000;  // Open(DPOPEN_JOIN) and CreatePlayer wait this long

    // DISCORA_PORT, DISCORA_DISCOVERY_PORT and DISCORA_DISCOVERY_TARGETS
    // (comma-separated) override the defaults; malformed values are ignored.
    static SessionConfig FromEnvironment();
};
