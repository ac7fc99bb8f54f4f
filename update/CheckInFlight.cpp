#include "update/CheckInFlight.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace update::checkInFlight
{
namespace
{
struct State
{
    std::mutex lock;
    std::condition_variable ended;
    bool running = false;
    bool cancelled = false;
    juce::WebInputStream* request = nullptr;
    bool waitsAtShutdown = false; // a ShutdownWait of this JUCE lifetime exists
};

State& state()
{
    static State s;
    return s;
}

// Deleted with JUCE's shutdown objects, on the thread that ends JUCE.
struct ShutdownWait final : private juce::DeletedAtShutdown
{
    ~ShutdownWait() override
    {
        // The request's connection time-out bounds a stalled curl step; a cancelled one ends at its
        // next step, well within this.
        cancelAndWait (10000);
        const std::scoped_lock guard (state().lock);
        state().waitsAtShutdown = false;
    }
};
} // namespace

bool begin()
{
    auto& s = state();
    bool needsShutdownWait = false;

    {
        const std::scoped_lock guard (s.lock);

        if (s.running)
            return false;

        s.running = true;
        s.cancelled = false;
        needsShutdownWait = ! std::exchange (s.waitsAtShutdown, true);
    }

    if (needsShutdownWait)
        new ShutdownWait(); // owned by JUCE's shutdown list

    return true;
}

void end() noexcept
{
    auto& s = state();

    {
        const std::scoped_lock guard (s.lock);
        s.running = false;
    }

    s.ended.notify_all();
}

bool isRunning() noexcept
{
    const std::scoped_lock guard (state().lock);
    return state().running;
}

bool cancelAndWait (int timeoutMs)
{
    auto& s = state();
    std::unique_lock guard (s.lock);

    if (! s.running)
        return true;

    s.cancelled = true;

    // The request stays registered, and so alive, while this holds the lock.
    if (s.request != nullptr)
        s.request->cancel();

    return s.ended.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&s] { return ! s.running; });
}

RequestInFlight::RequestInFlight (juce::WebInputStream& request)
{
    auto& s = state();
    const std::scoped_lock guard (s.lock);
    cancelled = s.cancelled;

    if (! cancelled)
        s.request = &request;
}

RequestInFlight::~RequestInFlight()
{
    auto& s = state();
    const std::scoped_lock guard (s.lock);
    s.request = nullptr;
}
} // namespace update::checkInFlight
