// A short session that builds every process-wide table a real one builds (the piano bank, the
// factory presets, the look and feel with its typefaces and glyphs, the cached drawings), then ends
// the way every program of the project ends: the editor, then the processor, then JUCE's shutdown,
// then the static destructors. Between the two, JUCE starts again for a second processor, as in a
// host that removes its last instance and adds a new one: the piano bank is there at once, decoded
// once per process (exit status 1 otherwise, in any build). A Debug build reports at exit every
// leak-detected JUCE object still alive then; clean_exit.sh fails on such a report.
#include "editor/QuorAudioProcessorEditor.h"
#include "engine/QuorAudioProcessor.h"
#include "instruments/PianoSamples.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
void playPianoAndPaint()
{
    QuorAudioProcessor processor;
    processor.setOutput ("piano");
    getPianoSamples(); // waits for the decode the piano's selection started

    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());

    // Two seconds of playing: piano voices hold samples of the bank.
    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);
    processor.transportPlaying = true;
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 48000 * 2 / blockSize; ++block)
    {
        midi.clear();
        processor.processBlock (audio, midi);
    }

    processor.transportPlaying = false;
    processor.processBlock (audio, midi);
    processor.releaseResources();

    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Graphics g (image);
    editor->paintEntireComponent (g, false);
}
} // namespace

int main()
{
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        playPianoAndPaint();
    }

    const auto* bank = getPianoSamplesIfLoaded();

    {
        const juce::ScopedJuceInitialiser_GUI juce;
        QuorAudioProcessor processor;
        processor.setOutput ("piano");

        if (bank == nullptr || getPianoSamplesIfLoaded() != bank)
        {
            std::fprintf (stderr, "JUCE's restart left the piano bank to be decoded again\n");
            return 1;
        }
    }

    return 0;
}
