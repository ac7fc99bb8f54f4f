#include "update/CheckInFlight.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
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
    CancellableRequest* request = nullptr;
    bool waitsAtShutdown = false; // a ShutdownWait of this JUCE lifetime exists
};

// Never destroyed: a check's thread may still reach it while the process's static objects go.
State& state()
{
    static auto* s = new State();
    return *s;
}

// Deleted with JUCE's shutdown objects, on the thread that ends JUCE, often a host's GUI thread.
struct ShutdownWait final : private juce::DeletedAtShutdown
{
    ~ShutdownWait() override
    {
        cancelAndWait (shutdownWaitMs);
        const std::scoped_lock guard (state().lock);
        state().waitsAtShutdown = false;
    }
};

// Keeps the library (a plug-in's, or the program itself) that holds this code, and with it libcurl,
// loaded until the process ends, whatever its host does.
void keepThisLibraryLoaded()
{
    static const bool kept = []
    {
        Dl_info info {};

        if (dladdr (reinterpret_cast<void*> (&keepThisLibraryLoaded), &info) == 0 || info.dli_fname == nullptr)
            return false;

        return dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();

    juce::ignoreUnused (kept);
}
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

    keepThisLibraryLoaded();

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

    // Only marks the request and wakes its thread: nothing here waits while holding the lock.
    if (s.request != nullptr)
        s.request->cancel();

    return s.ended.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&s] { return ! s.running; });
}

void postUnlessCancelled (std::function<void()> callback)
{
    auto& s = state();
    const std::scoped_lock guard (s.lock);

    // A shutdown cancels under this lock before JUCE deletes its message manager.
    if (! s.cancelled)
        juce::MessageManager::callAsync (std::move (callback));
}

RequestInFlight::RequestInFlight (CancellableRequest& request)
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
