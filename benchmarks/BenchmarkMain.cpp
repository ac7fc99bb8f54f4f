// The benchmarks' main: JUCE is set up around the run and shut down before main returns, as in
// JUCE's own applications, so every object a benchmark leaves to JUCE (the piano bank, the look and
// feel, JUCE's caches) is gone before the static destructors run.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
