#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>
#include <vector>

// Networks that fail without answering, for tests, on loopback only.

// A TCP port on 127.0.0.1 whose queue of connections waiting to be accepted is kept full, so that
// the kernel drops every further SYN: a client's connect hangs as towards a host that drops it.
class SynDroppingPort
{
public:
    SynDroppingPort();
    ~SynDroppingPort();

    int getPort() const noexcept { return port; } // 0 when it could not be made

    // True once a client's connect to this port is waiting for an answer (SYN_SENT).
    bool hasAHangingConnect() const;

private:
    int listener = -1, parked = -1, port = 0;
};

// Name servers on 127.0.0.1, 127.0.0.2, ... port 53 that take every query and never answer, made
// the C library's only ones through the resolver configuration a network namespace of the test's
// own provides (tests/support/in-network-namespace.sh, QUOR_RESOLV_CONF). Elsewhere isAvailable()
// is false and nothing is touched.
class SilentNameServers
{
public:
    explicit SilentNameServers (int count);
    ~SilentNameServers();

    bool isAvailable() const noexcept { return available; }
    int getQueriesReceived() const noexcept { return queries.load(); }

private:
    bool available = false;
    juce::File resolvConf;
    std::vector<int> sockets;
    std::atomic<int> queries { 0 };
    std::atomic<bool> stopping { false };
    std::thread reader;
};
