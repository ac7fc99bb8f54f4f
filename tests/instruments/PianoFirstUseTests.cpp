// Its own test program: it needs a process in which nothing has decoded the piano bank yet.
#include "instruments/BuiltInSynth.h"
#include "instruments/PianoSamples.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <latch>
#include <thread>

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

    // Choosing the piano decodes the bank off the audio thread; two first callers at once share
    // one decode and both get the whole table. From then on notes sound.
    std::latch start { 2 };
    const PianoSampleTable* seen[2] {};
    std::thread first ([&] { start.arrive_and_wait(); seen[0] = &getPianoSamples(); });
    std::thread second ([&] { start.arrive_and_wait(); seen[1] = &getPianoSamples(); });
    first.join();
    second.join();

    const auto& bank = getPianoSamples();
    EXPECT_EQ (seen[0], &bank);
    EXPECT_EQ (seen[1], &bank);
    EXPECT_EQ (getPianoSamplesIfLoaded(), &bank);

    ASSERT_EQ (bank.size(), 66u);
    EXPECT_GT (renderPianoNote (synth), 0.0f);
}

TEST (PianoFirstUse, TheBankOutlivesAJuceShutdownAndRestart)
{
    const auto& bank = getPianoSamples();
    ASSERT_FALSE (bank.empty());
    const auto* lowestRecording = bank.front().buffer.getReadPointer (0);

    // A host that removes its last instance ends JUCE inside its process; its next instance starts
    // JUCE again. The bank is there at once: no decode, no silent first notes.
    juce::shutdownJuce_GUI();
    juce::initialiseJuce_GUI();

    EXPECT_EQ (getPianoSamplesIfLoaded(), &bank);
    EXPECT_EQ (bank.front().buffer.getReadPointer (0), lowestRecording);

    BuiltInSynth synth;
    EXPECT_GT (renderPianoNote (synth), 0.0f);
}
