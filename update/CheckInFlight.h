#pragma once

#include "update/CancellableRequest.h"

#include <functional>

namespace update
{
// The one update check the process may have in flight, as JUCE's shutdown sees it. A check's thread
// left running would go on after JUCE ended (posting to a message manager being deleted) and, in a
// plug-in, after its host unloaded the library. So the first check of each JUCE lifetime leaves one
// of JUCE's shutdown objects behind, which cancels the request in flight, which ends at once, and
// waits a moment for the check's function to return. The library that runs a check also stays
// loaded to the end of the process: what inevitably runs on after the check's last word (its
// thread's own ending, and curl's name-resolver thread, which a cancel leaves to end by itself)
// never finds its code gone.
namespace checkInFlight
{
// How long JUCE's shutdown waits for a cancelled check to return.
inline constexpr int shutdownWaitMs = 400;

// Message thread. Marks a check as begun; false when one is in flight already.
bool begin();

// The check's thread, as the last thing its function does.
void end() noexcept;

bool isRunning() noexcept;

// Cancels the request in flight, if any, and waits up to timeoutMs for the check to end; true when
// none is left running. What JUCE's shutdown does; any thread but the check's.
bool cancelAndWait (int timeoutMs);

// The check's thread: posts its result to the message thread, unless JUCE has begun to shut down.
void postUnlessCancelled (std::function<void()> callback);

// Held by the check's thread while it runs the request, so that a shutdown can cancel it.
class RequestInFlight
{
public:
    explicit RequestInFlight (CancellableRequest& request);
    ~RequestInFlight();

    // True when JUCE began to shut down before the request could be registered: do not start it.
    bool isCancelled() const noexcept { return cancelled; }

private:
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE (RequestInFlight)
};
} // namespace checkInFlight
} // namespace update
