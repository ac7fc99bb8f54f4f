// Its own test program: it needs a process in which nothing has decoded the piano bank yet.
#include "instruments/BuiltInSynth.h"
#include "instruments/PianoSamples.h"

#include <gtest/gtest.h>

namespace
{
float renderPianoNote (BuiltInSynth& synth)
{
    synth.prepareSynth (48000.0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
    juce::AudioBuffer<float> buffer (2, 2048);
    buffer.clear();
    synth.renderSynthBlock (buffer, midi, InstrumentId::piano, 1.0f);
    return buffer.getMagnitude (0, 2048);
}
} // namespace

TEST (PianoFirstUse, AudioThreadNeverDecodesTheBank)
{
    ASSERT_EQ (getPianoSamplesIfLoaded(), nullptr);

    BuiltInSynth synth;
    EXPECT_EQ (renderPianoNote (synth), 0.0f);
    EXPECT_FALSE (synth.voices[0].ampEnvelope.isActive());
    EXPECT_EQ (getPianoSamplesIfLoaded(), nullptr);

    // Choosing the piano decodes the bank on the message thread; from then on notes sound.
    const auto& bank = getPianoSamples();
    EXPECT_EQ (getPianoSamplesIfLoaded(), &bank);

    if (! bank.empty())
    {
        EXPECT_GT (renderPianoNote (synth), 0.0f);
    }
}
