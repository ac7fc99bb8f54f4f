// Paint time of the editor window at its initial standalone size, 920 x 738. Needs an X display
// (run under xvfb-run).
#include "editor/QuorAudioProcessorEditor.h"
#include "engine/QuorAudioProcessor.h"

#include <benchmark/benchmark.h>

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
    }

    juce::ScopedJuceInitialiser_GUI gui;
    QuorAudioProcessor processor;
    QuorAudioProcessorEditor editor { processor };
    juce::Image image { juce::Image::ARGB, 920, 738, true };
};

Window& window()
{
    static Window w;
    return w;
}

// Everything: the main view and every widget, as a repaint of the whole window draws it.
void BM_FullFrame (benchmark::State& state)
{
    auto& w = window();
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
    auto& w = window();
    for (auto _ : state)
    {
        juce::Graphics g (w.image);
        w.editor.mainView.paint (g);
        benchmark::DoNotOptimize (w.image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_MainViewOnly)->Unit (benchmark::kMillisecond);

// What one timer tick repaints while a note sounds: the header band, both keyboards and the output
// panel with the main view behind them.
void BM_TimerTickRepaint (benchmark::State& state)
{
    auto& w = window();
    auto& e = w.editor;
    juce::RectangleList<int> regions;
    regions.add ({ 0, 0, 920, 60 });
    for (auto* c : std::initializer_list<juce::Component*> { &e.keyboardA, &e.keyboardB, &e.outputPanel })
        regions.add (c->getBounds());

    int note = 60;
    for (auto _ : state)
    {
        w.processor.soundingNote = 60 + (note++ % 12); // a new note every tick: nothing stays cached
        juce::Graphics g (w.image);
        g.reduceClipRegion (regions);
        e.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (w.image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_TimerTickRepaint)->Unit (benchmark::kMillisecond);

// The first frame of a new window: the plates and the cached lights are rendered as well.
void BM_FirstFrame (benchmark::State& state)
{
    auto& w = window();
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
