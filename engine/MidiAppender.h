#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Adds short messages to a juce::MidiBuffer in constant time each, so that a block full of events
// stays linear: juce::MidiBuffer::addEvent searches the buffer from its first event for every
// message. A message at or after the latest sample in the buffer is written straight to the end,
// in the buffer's own layout; one that comes earlier takes the ordinary, searching route.
// Like addEvent, it only allocates when the buffer's storage is too small.
class MidiAppender
{
public:
    explicit MidiAppender (juce::MidiBuffer& buffer) noexcept;

    void add (const juce::uint8* bytes, int numBytes, int sample);

private:
    juce::MidiBuffer& midi;
    int latestSample = 0;
};
