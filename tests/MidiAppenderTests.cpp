/*
 * Checks MidiAppender against juce::MidiBuffer::addEvent by feeding both the same messages and
 * comparing the raw buffer bytes. The appender writes into the buffer handed to its constructor.
 * The cases cover an empty buffer, a buffer that already holds an event, samples that go
 * backwards, and a message passed with length 3 that is shorter than that.
 */
#include "engine/MidiAppender.h"

#include <gtest/gtest.h>

namespace
{
// Copies the buffer's raw storage, so the comparison covers event order and sample positions as
// well as the message bytes.
std::vector<juce::uint8> bytesOf (const juce::MidiBuffer& midi)
{
    return { midi.data.begin(), midi.data.end() };
}

// The appender must leave exactly the buffer that juce::MidiBuffer::addEvent would.
TEST (MidiAppender, GivesTheSameBufferAsAddEvent)
{
    struct Message
    {
        juce::uint8 bytes[3];
        int sample;
    };

    const Message messages[] = {
        { { 0xb0, 123, 0 }, 0 },   { { 0x90, 60, 100 }, 0 }, { { 0x80, 60, 0 }, 17 }, { { 0x90, 64, 90 }, 17 },
        { { 0x80, 64, 0 }, 300 },  { { 0x90, 67, 1 }, 299 }, // out of order: searched into place
        { { 0x90, 72, 5 }, 511 },  { { 0xc0, 5, 0 }, 511 },  // a two-byte message
    };

    // Runs once on an empty buffer and once on a buffer already holding an event at sample 0, so
    // the appender has to cope with existing content.
    for (const int existing : { 0, 1 })
    {
        juce::MidiBuffer expected, actual;

        if (existing)
        {
            expected.addEvent (juce::MidiMessage::controllerEvent (1, 7, 9), 0);
            actual.addEvent (juce::MidiMessage::controllerEvent (1, 7, 9), 0);
        }

        MidiAppender appender (actual);

        for (const auto& m : messages)
        {
            expected.addEvent (m.bytes, 3, m.sample);
            appender.add (m.bytes, 3, m.sample);
        }

        EXPECT_EQ (bytesOf (actual), bytesOf (expected));
        EXPECT_EQ (actual.getNumEvents(), expected.getNumEvents());
    }
}

TEST (MidiAppender, StartsAfterTheLatestEventAlreadyThere)
{
    juce::MidiBuffer expected, actual;

    for (auto* midi : { &expected, &actual })
        midi->addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 20), 40);

    // Sample 10 is earlier than the event already at sample 40. The appender therefore cannot
    // simply append; it must put this event before that one, as addEvent does.
    const juce::uint8 early[] { 0x90, 61, 70 };
    expected.addEvent (early, 3, 10);
    MidiAppender (actual).add (early, 3, 10);

    EXPECT_EQ (bytesOf (actual), bytesOf (expected));
}
} // namespace
