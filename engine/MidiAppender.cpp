/*
 * Appends short MIDI events directly to a buffer's raw storage while they keep its time order, and
 * otherwise hands them to addEvent.
 */
#include "engine/MidiAppender.h"

#include <cstring>

MidiAppender::MidiAppender (juce::MidiBuffer& buffer) noexcept : midi (buffer)
{
    // latestSample starts at the buffer's last event time, or 0 for an empty buffer, so a negative
    // sample takes the addEvent route.
    if (! midi.isEmpty())
        latestSample = midi.getLastEventTime();
}

void MidiAppender::add (const juce::uint8* bytes, int numBytes, int sample)
{
    const int length = juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]);

    // Also takes addEvent when the size differs from the length the first byte implies.
    if (sample < latestSample || length != numBytes)
    {
        midi.addEvent (bytes, numBytes, sample);
        return;
    }

    // Each event is its sample (int32), its size (uint16) and its bytes.
    const int offset = midi.data.size();
    const int headerSize = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
    midi.data.resize (offset + headerSize + numBytes);

    auto* event = midi.data.begin() + offset;
    juce::writeUnaligned<juce::int32> (event, sample);
    juce::writeUnaligned<juce::uint16> (event + sizeof (juce::int32), (juce::uint16) numBytes);
    std::memcpy (event + headerSize, bytes, (size_t) numBytes);
    latestSample = sample;
}
