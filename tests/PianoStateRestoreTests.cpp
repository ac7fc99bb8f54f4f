// Its own test program: it needs a process in which nothing has decoded the piano bank yet.
#include "instruments/InstrumentTable.h"
#include "instruments/PianoSamples.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
juce::String savedOutput (QuorAudioProcessor& processor)
{
    const auto block = saveState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    return xml != nullptr ? xml->getStringAttribute ("standaloneOutput", "(none)") : "(no state)";
}
} // namespace

TEST (PianoStateRestore, PianoIsTheOutputAtOnceAndPlaysWhenItsBankIsBuilt)
{
    ASSERT_EQ (getPianoSamplesIfLoaded(), nullptr);

    // A state saved with the piano as output (set directly: saving decodes nothing).
    juce::MemoryBlock pianoState;
    {
        auto source = makeProcessor();
        source->instrumentIndex = pianoInstrumentId;
        source->useBuiltInSound = true;
        pianoState = saveState (*source);
    }
    ASSERT_EQ (getPianoSamplesIfLoaded(), nullptr);

    // The standalone form restores on the message thread; the output is the piano before any decode
    // could have ended, so a save right away keeps it.
    GeneratorHarness standalone (juce::AudioProcessor::wrapperType_Standalone);
    restoreState (standalone.processor, pianoState);
    EXPECT_EQ (standalone.processor.getOutputId(), "piano");
    EXPECT_TRUE (standalone.processor.useBuiltInSound.load());
    EXPECT_EQ (savedOutput (standalone.processor), "piano");

    // A plug-in host (LV2 ones always) restores on a thread of its own, and may delete the plug-in
    // while the bank still decodes: the deletion waits for the decode it joined.
    auto plugin = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    std::thread ([&] { restoreState (*plugin, pianoState); }).join();
    EXPECT_EQ (plugin->getOutputId(), "piano");
    EXPECT_TRUE (plugin->useBuiltInSound.load());
    EXPECT_EQ (savedOutput (*plugin), "piano");
    plugin.reset();

    const auto* bank = getPianoSamplesIfLoaded();
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->size(), 66u);

    // From now on the restored processor plays its notes on the piano.
    standalone.useSteadySyncTiming (7.0f, 7.0f);
    standalone.processor.transportPlaying = true;
    standalone.startHost();
    int noteOns = 0;
    float peak = 0.0f;
    bool pianoVoice = false;

    for (int block = 0; block < 200; ++block)
    {
        noteOns += countNoteOns (standalone.runBlock());
        peak = std::max (peak, standalone.audio.getMagnitude (0, standalone.blockSize));
        pianoVoice = pianoVoice || anyVoicePlaysASample (standalone.processor.builtInSynth);
    }

    EXPECT_GT (noteOns, 5);
    EXPECT_GT (peak, 0.01f);
    EXPECT_TRUE (pianoVoice);
    EXPECT_EQ (standalone.processor.getOutputId(), "piano");
}
