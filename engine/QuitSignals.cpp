#include "engine/QuitSignals.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
 #include <atomic>
 #include <cerrno>
 #include <csignal>
 #include <cstdint>
 #include <ctime>
 #include <fcntl.h>
 #include <unistd.h>
 #include <utility>

namespace
{
// The pipe's write end, for the handler; -1 until the handlers are installed.
std::atomic<int> quitPipeWriteEnd { -1 };
static_assert (std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free load");

// CLOCK_MONOTONIC time of the first signal in nanoseconds; -1 until one comes.
std::atomic<std::int64_t> firstSignalTime { -1 };
static_assert (std::atomic<std::int64_t>::is_always_lock_free, "the signal handler needs lock-free atomics");

constexpr std::int64_t forcedEndAfter = 3'000'000'000;

// The only thing that runs in signal context: async-signal-safe calls, errno left as it was. The
// decision to end the process is taken here because a quit that hangs is usually a message thread
// that never reads the pipe again. A full pipe already holds unread requests, so a byte that does
// not fit is not missed.
void onQuitSignal (int signalNumber)
{
    const auto savedErrno = errno;

    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    const auto nowNs = std::int64_t (now.tv_sec) * 1'000'000'000 + now.tv_nsec;

    auto first = std::int64_t { -1 };
    if (! firstSignalTime.compare_exchange_strong (first, nowNs) && nowNs - first >= forcedEndAfter)
    {
        // The signal is blocked while its handler runs: the raised one waits until this returns,
        // then ends the process with the default action, so the parent sees which signal it was.
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset (&action.sa_mask);
        ::sigaction (signalNumber, &action, nullptr);
        ::raise (signalNumber);
    }
    else
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (quitPipeWriteEnd.load (std::memory_order_relaxed), &byte, 1);
    }

    errno = savedErrno;
}

// Message thread: empties the pipe, then asks once. Signals that come while the quit is under way
// (a service manager repeating SIGTERM, a second Ctrl+C within 3 s) are read and dropped: the first
// request already ends the application, and a new one would only write the settings again.
void readQuitRequests (int readEnd)
{
    char bytes[64];
    while (::read (readEnd, bytes, sizeof (bytes)) > 0) {}

    static bool quitRequested = false;
    if (std::exchange (quitRequested, true))
        return;

    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}

bool install()
{
    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;

    juce::LinuxEventLoop::registerFdCallback (ends[0], readQuitRequests);
    quitPipeWriteEnd.store (ends[1]);

    // This also replaces the SIGINT handler of JUCE's own message loop, whose quit skips the wrapper's
    // saving of the state.
    // SA_RESTART: the other threads' interrupted system calls go on instead of failing with EINTR.
    // A signal that comes before the message loop runs waits in the pipe until the loop starts.
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);

    for (const auto signalNumber : { SIGTERM, SIGINT, SIGHUP })
    {
        // nohup ignores SIGHUP so that the program outlives its terminal: keep that. SIGINT is
        // taken even when ignored, as a shell without job control ignores it for whatever it
        // starts in the background.
        struct sigaction previous {};
        if (signalNumber == SIGHUP && ::sigaction (SIGHUP, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;

        ::sigaction (signalNumber, &action, nullptr);
    }

    return true;
}
} // namespace

bool installQuitSignalHandlers()
{
    // The message loop's poll watches the read end, so the loop must exist already: an application
    // makes its message manager before its window and the processor.
    if (juce::JUCEApplicationBase::getInstance() == nullptr || ! juce::MessageManager::existsAndIsCurrentThread())
        return false;

    static const bool installed = install();
    return installed;
}
#else
bool installQuitSignalHandlers()
{
    return false;
}
#endif
