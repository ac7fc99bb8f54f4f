// Restore and save times of plug-in states and preset files far larger than any saved one, and of
// the largest that are still read.
#include "editor/PresetFiles.h"
#include "engine/QuorAudioProcessor.h"
#include "support/OversizedStates.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String stateXml (const benchmark::State& state, const juce::String& oddValue = {})
{
    QuorAudioProcessor source;
    return oversizedStateXml (source, (int) state.range (0), (int) state.range (1), oddValue, (int) state.range (2));
}

void restoreBlock (benchmark::State& state, const juce::MemoryBlock& block)
{
    QuorAudioProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    state.counters["bytes"] = static_cast<double> (block.getSize());
}

// Arguments: root attributes, PARAM entries, extra attributes per entry.
void restoreState (benchmark::State& state)
{
    restoreBlock (state, stateBlockWithXml (stateXml (state)));
}

// Every second entry NaN: each is checked against the entries that set the same parameter.
void restoreStateWithHalfNaN (benchmark::State& state)
{
    restoreBlock (state, stateBlockWithXml (stateXml (state, "nan")));
}

// Saving after such a restore: whatever the restore kept is written again.
void saveAfterRestore (benchmark::State& state)
{
    const auto block = stateBlockWithXml (stateXml (state));
    QuorAudioProcessor processor;
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    for (auto _ : state)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }
}

void loadPresetFile (benchmark::State& state)
{
    juce::TemporaryFile file (".quor");
    file.getFile().replaceWithText (stateXml (state));
    QuorAudioProcessor processor;

    for (auto _ : state)
        readPresetFile (processor.valueTreeState, file.getFile());

    state.counters["bytes"] = static_cast<double> (file.getFile().getSize());
}

// Under 1 MiB of text runs split by comments, which the parser keeps as text elements, and of
// entities in one attribute value.
void loadPresetFileOfTextAndEntities (benchmark::State& state)
{
    const auto text = "<QuorState a=\"" + juce::String::repeatedString ("&amp;", 50000) + "\">"
                      + juce::String::repeatedString ("x<!---->", 95000) + "<PARAM id=\"morphPos\" value=\"50\"/></QuorState>";
    juce::TemporaryFile file (".quor");
    file.getFile().replaceWithText (text);
    QuorAudioProcessor processor;

    for (auto _ : state)
        readPresetFile (processor.valueTreeState, file.getFile());

    state.counters["bytes"] = static_cast<double> (file.getFile().getSize());
}

void oneShot (benchmark::internal::Benchmark* b)
{
    b->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (5);
}
} // namespace

// Far beyond what is read: 40,000 root attributes; 88,000 attributes in a 957 KB preset file;
// 100,000 entries.
BENCHMARK (restoreState)->Args ({ 40000, 1, 0 })->Apply (oneShot);
BENCHMARK (saveAfterRestore)->Args ({ 40000, 1, 0 })->Apply (oneShot);
BENCHMARK (loadPresetFile)->Args ({ 88000, 1, 0 })->Apply (oneShot);
BENCHMARK (restoreState)->Args ({ 2, 100000, 0 })->Apply (oneShot);
BENCHMARK (restoreStateWithHalfNaN)->Args ({ 2, 100000, 0 })->Apply (oneShot);

// The largest that is still read: 64 root attributes, 1008 entries with 4 each: 4096 attributes in all.
BENCHMARK (restoreStateWithHalfNaN)->Args ({ 64, 1008, 2 })->Apply (oneShot);
BENCHMARK (saveAfterRestore)->Args ({ 64, 1008, 2 })->Apply (oneShot);
BENCHMARK (loadPresetFile)->Args ({ 64, 1008, 2 })->Apply (oneShot);
BENCHMARK (loadPresetFileOfTextAndEntities)->Apply (oneShot);
