// Paint time of the editor window at its initial standalone size, 920 x 738. Needs an X display
// (run under xvfb-run).
#include "editor/QuorAudioProcessorEditor.h"
#include "engine/QuorAudioProcessor.h"
#include "support/RepaintRecorder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
struct Window
{
    Window()
    {
        processor.transportPlaying = true;
        processor.isPlaying = true;
        processor.soundingNote = 64;
        processor.lastNote = 64;
        processor.lastVelocity = 100;
        processor.currentBeat = 13.5;
        for (int k = 0; k < 30; ++k)
            processor.eventRing[(size_t) k] = (k % 5 == 4) ? (2 | (1 << 9)) : ((55 + k) | ((k & 1) << 8) | (90 << 10));
        processor.eventCount = 30;

        // The first frame renders the cached layers; the benchmarks measure the frames after it.
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }

    // What the audio thread shows between two ticks of 66 ms while a preset plays eighth notes at
    // 120 bpm with the auto-sweep (as --pose zindler-02 does): a new note every 250 ms, from
    // either scale, with its history entry; the sweep, the beat and the output level move on
    // with every tick. With newNoteEveryTick, every tick brings a new note instead.
    void advance (bool newNoteEveryTick)
    {
        ++tick;
        processor.currentBeat = processor.currentBeat.load() + 0.132;
        processor.liveMorphPercent = std::fmod (processor.liveMorphPercent.load() + 0.21, 100.0);
        processor.outputPeak = 0.2f + 0.15f * (float) (tick % 5);

        const int noteNumber = newNoteEveryTick ? tick : (int) (processor.currentBeat.load() * 2.0);
        if (noteNumber == lastNoteNumber)
            return;

        lastNoteNumber = noteNumber;
        const int note = 48 + (noteNumber * 7) % 37;
        const int side = (noteNumber * 5 / 3) % 2;
        processor.soundingNote = note;
        processor.lastNote = note;
        processor.lastNoteScale = side;
        processor.lastNoteIndex = note % 12;
        processor.lastVelocity = 60 + (noteNumber * 13) % 60;
        const auto count = processor.eventCount.load();
        processor.eventRing[count % QuorAudioProcessor::eventRingSize] = note | (side << 8) | (processor.lastVelocity.load() << 10);
        processor.eventCount = count + 1;
    }

    QuorAudioProcessor processor;
    QuorAudioProcessorEditor editor { processor };
    RepaintRecorder window { editor };
    juce::Image image { juce::Image::ARGB, 920, 738, true };
    int tick = 0, lastNoteNumber = 0;
};

// Everything: the main view and every widget, as a repaint of the whole window draws it.
void BM_FullFrame (benchmark::State& state)
{
    Window w;
    for (auto _ : state)
    {
        juce::Graphics g (w.image);
        w.editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (w.image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_FullFrame)->Unit (benchmark::kMillisecond);

// The main view's own drawing (plates, header, captions, timing cards) without the widgets.
void BM_MainViewOnly (benchmark::State& state)
{
    Window w;
    for (auto _ : state)
    {
        juce::Graphics g (w.image);
        w.editor.mainView.paint (g);
        benchmark::DoNotOptimize (w.image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_MainViewOnly)->Unit (benchmark::kMillisecond);

// One tick of the editor's timer while playing, as the window does it: the processor moves on (see
// advance), the timer asks for repaints, and the region asked for is painted. The argument 1 gives
// a new note on every tick.
void BM_TimerTickRepaint (benchmark::State& state)
{
    Window w;
    w.processor.valueTreeState.getParameter ("autoSweep")->setValueNotifyingHost (1.0f);
    w.window.paintRegion (w.image, { w.image.getBounds() });
    w.window.takeDirtyRegion();

    for (auto _ : state)
    {
        w.advance (state.range (0) != 0);
        w.editor.timerCallback();
        w.window.paintRegion (w.image, w.window.takeDirtyRegion());
        benchmark::DoNotOptimize (w.image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_TimerTickRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The first frame of a new window: the plates and the cached lights are rendered as well.
void BM_FirstFrame (benchmark::State& state)
{
    Window w;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<QuorAudioProcessorEditor> (w.processor);
        state.ResumeTiming();
        juce::Graphics g (w.image);
        editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (w.image.getPixelAt (10, 10));
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FirstFrame)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace
