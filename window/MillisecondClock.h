#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

namespace window
{
// A monotonic clock in milliseconds: the system's, or a fake one a test steps by hand.
using MillisecondClock = std::function<double()>;

// The clock given, or the system's high-resolution millisecond counter when none is.
inline MillisecondClock clockOrSystem (MillisecondClock clock)
{
    return clock ? std::move (clock) : MillisecondClock { [] { return juce::Time::getMillisecondCounterHiRes(); } };
}
} // namespace window
