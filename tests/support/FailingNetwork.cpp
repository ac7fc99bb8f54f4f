/*
 * Builds two loopback fakes for network tests. The port has a zero-backlog listener on a
 * kernel-chosen port, filled by one connection it never accepts, and reads the IPv4 TCP table for
 * a client in SYN_SENT. The name servers bind UDP port 53 sockets, write them into the resolver
 * file named by QUOR_RESOLV_CONF, and run a thread that counts queries until destruction, when the
 * file is emptied of servers.
 */
#include "support/FailingNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
sockaddr_in loopback (const char* address, int port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons ((uint16_t) port);
    inet_pton (AF_INET, address, &a.sin_addr);
    return a;
}

// In place: the namespace's resolver configuration is this very file, bound over /etc/resolv.conf.
bool overwrite (const juce::File& file, const juce::String& text)
{
    // No O_CREAT, so the file must already exist; truncating writes into the same file the mount
    // refers to.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);

    if (fd < 0)
        return false;

    const auto size = text.getNumBytesAsUTF8();
    // A short write counts as failure, and close is still attempted.
    const bool written = ::write (fd, text.toRawUTF8(), size) == (ssize_t) size;
    return ::close (fd) == 0 && written;
}
} // namespace

SynDroppingPort::SynDroppingPort()
{
    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = loopback ("127.0.0.1", 0);
    socklen_t length = sizeof (address);

    // Port 0 lets the kernel choose, and getsockname reads the choice back; on any failure port
    // stays 0.
    if (listener < 0 || ::bind (listener, (sockaddr*) &address, sizeof (address)) != 0 || ::listen (listener, 0) != 0
        || ::getsockname (listener, (sockaddr*) &address, &length) != 0)
        return;

    // One connection of its own, never accepted, fills the queue.
    parked = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    // port is set only once the parked connect succeeded, so a nonzero getPort() means the queue
    // was filled.
    if (parked >= 0 && ::connect (parked, (sockaddr*) &address, sizeof (address)) == 0)
        port = ntohs (address.sin_port);
}

SynDroppingPort::~SynDroppingPort()
{
    for (const int fd : { parked, listener })
        if (fd >= 0)
            ::close (fd);
}

bool SynDroppingPort::hasAHangingConnect() const
{
    // /proc/net/tcp: "sl local_address rem_address st ...", addresses as hex "IP:PORT"; 02 is SYN_SENT.
    const auto remote = ":" + juce::String::toHexString (port).toUpperCase().paddedLeft ('0', 4);
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/net/tcp").loadFileAsString());

    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line.trim(), " ", "");

        if (fields.size() > 3 && fields[2].endsWith (remote) && fields[3] == "02")
            return true;
    }

    return false;
}

SilentNameServers::SilentNameServers (int count)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("QUOR_RESOLV_CONF", {});

    if (path.isEmpty())
        return;

    resolvConf = juce::File (path);
    juce::String servers;

    for (int i = 1; i <= count; ++i)
    {
        const auto name = "127.0.0." + juce::String (i);
        const int fd = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const auto address = loopback (name.toRawUTF8(), 53);

        // A failed bind leaves available false and starts no reader; sockets already bound stay in
        // the vector for the destructor to close.
        if (fd < 0 || ::bind (fd, (const sockaddr*) &address, sizeof (address)) != 0)
        {
            if (fd >= 0)
                ::close (fd);
            return;
        }

        sockets.push_back (fd);
        servers << "nameserver " << name << "\n";
    }

    // The C library reads the file again when it changes.
    available = overwrite (resolvConf, servers);

    // Queries are read, to count them, and never answered.
    reader = std::thread ([this]
    {
        std::vector<pollfd> watched;

        for (const int fd : sockets)
            watched.push_back ({ fd, POLLIN, 0 });

        while (! stopping.load())
        {
            // The 50 ms timeout bounds how long the destructor's join waits once stopping is set.
            if (::poll (watched.data(), watched.size(), 50) <= 0)
                continue;

            for (const auto& w : watched)
            {
                char query[512];

                // Each datagram read counts as one query; MSG_DONTWAIT keeps the read from
                // blocking.
                if ((w.revents & POLLIN) != 0 && ::recv (w.fd, query, sizeof (query), MSG_DONTWAIT) > 0)
                    ++queries;
            }
        }
    });
}

SilentNameServers::~SilentNameServers()
{
    // The reader is joined before the sockets close, so it never polls a closed descriptor.
    stopping = true;

    if (reader.joinable())
        reader.join();

    for (const int fd : sockets)
        ::close (fd);

    // The file is rewritten only if this object wrote it.
    if (available)
        overwrite (resolvConf, "# no name servers\n");
}
