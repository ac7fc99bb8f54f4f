#include "support/LoopbackHttpServer.h"

LoopbackHttpServer::LoopbackHttpServer (juce::String rawResponse, Answer howToAnswer)
    : juce::Thread ("loopback http"), response (std::move (rawResponse)), answer (howToAnswer)
{
    // Port 0 lets the system pick a free port; if binding fails, the thread never starts and
    // getBaseUrl() reports empty.
    if (listener.createListener (0, "127.0.0.1"))
        startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The thread stops before the listener closes, so run() can leave its loops and close the held
    // connections first; its waits, and those in readRequestHead, are 50 ms slices between
    // threadShouldExit checks.
    stopThread (5000);
    listener.close();
}

juce::String LoopbackHttpServer::getBaseUrl() const
{
    // This is false both when binding failed and once run() has returned after its lifetime, so a
    // late caller also gets empty.
    if (! isThreadRunning())
        return {};

    return "http://127.0.0.1:" + juce::String (listener.getBoundPort());
}

juce::StringArray LoopbackHttpServer::getRequestLines() const
{
    const juce::ScopedLock sl (lock);
    return requestLines;
}

juce::String LoopbackHttpServer::makeResponse (int status, const juce::String& body)
{
    // Content-Length counts UTF-8 bytes, not characters, so a body with non-ASCII text still
    // matches what is sent.
    const auto bodySize = body.getNumBytesAsUTF8();
    return "HTTP/1.1 " + juce::String (status) + " Canned\r\n"
           "Content-Type: application/json; charset=utf-8\r\n"
           "Content-Length: " + juce::String ((juce::int64) bodySize) + "\r\n"
           "Connection: close\r\n\r\n" + body;
}

int LoopbackHttpServer::findClosedPort()
{
    juce::StreamingSocket probe;

    if (! probe.createListener (0, "127.0.0.1"))
        return -1;

    // The port was free a moment ago and is released here, so a connect to it is refused unless
    // something else binds it meanwhile.
    const int port = probe.getBoundPort();
    probe.close();
    return port;
}

juce::String LoopbackHttpServer::readRequestHead (juce::StreamingSocket& connection)
{
    juce::MemoryOutputStream head;
    // Reading stops after 2 s, 16384 bytes, thread exit, the peer closing or failing, or the blank
    // line ending the head; whatever arrived is returned, possibly empty.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    while (juce::Time::getMillisecondCounter() < deadline && head.getDataSize() < 16384 && ! threadShouldExit())
    {
        if (connection.waitUntilReady (true, 50) != 1)
            continue;

        char buffer[1024];
        const int n = connection.read (buffer, (int) sizeof (buffer), false);

        if (n <= 0)
            break;

        head.write (buffer, (size_t) n);

        // The whole head is searched each time because the CRLFCRLF terminator can be split across
        // two reads.
        if (head.toString().contains ("\r\n\r\n"))
            break;
    }

    return head.toString();
}

void LoopbackHttpServer::trickleOneByte()
{
    for (auto& connection : heldConnections)
        connection->write ("x", 1);
}

void LoopbackHttpServer::run()
{
    // Whatever the test does, the accept loop and then the holding loop both end lifetimeMs (30 s)
    // after the thread starts.
    const auto endTime = juce::Time::getMillisecondCounter() + (juce::uint32) lifetimeMs;
    auto nextTrickle = juce::Time::getMillisecondCounter() + 1000;

    // It is called from both loops, so held connections keep getting bytes while new ones are
    // awaited; nextTrickle advances by a fixed 1000 ms, not from now.
    const auto trickleWhenDue = [&]
    {
        if (answer == Answer::thenTrickle && juce::Time::getMillisecondCounter() >= nextTrickle)
        {
            trickleOneByte();
            nextTrickle += 1000;
        }
    };

    // served counts accepted connections, answered or not, so at most maxConnections (4) are ever
    // taken.
    for (int served = 0; served < maxConnections && ! threadShouldExit()
                         && juce::Time::getMillisecondCounter() < endTime;)
    {
        trickleWhenDue();

        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

        if (connection == nullptr)
            continue;

        ++served;
        const auto head = readRequestHead (*connection);

        {
            const juce::ScopedLock sl (lock);
            // Only the request line is kept, e.g. "GET /x HTTP/1.1"; a head without CRLF is kept
            // whole, and an empty head adds an empty string.
            requestLines.add (head.upToFirstOccurrenceOf ("\r\n", false, false));
        }

        if (answer == Answer::never)
        {
            // Moved into heldConnections, the socket stays open with no reply until run() ends.
            heldConnections.push_back (std::move (connection));
            continue;
        }

        const auto* data = response.toRawUTF8();
        const auto size = (int) response.getNumBytesAsUTF8();

        // write can send fewer bytes than asked, so sending resumes from the offset `sent`; a
        // failed write abandons the rest.
        for (int sent = 0; sent < size && ! threadShouldExit();)
        {
            const int n = connection->write (data + sent, size - sent);

            if (n <= 0)
                break;

            sent += n;
        }

        // Otherwise the unique_ptr closes the socket at the end of this iteration, right after the
        // full response, matching "Connection: close".
        if (answer == Answer::thenTrickle)
            heldConnections.push_back (std::move (connection));
    }

    // Held connections stay open until the server goes.
    while (! threadShouldExit() && juce::Time::getMillisecondCounter() < endTime)
    {
        trickleWhenDue();
        wait (50);
    }

    // Closes every held socket once no more time is left or the thread is told to exit.
    heldConnections.clear();
}
