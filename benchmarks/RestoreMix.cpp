// How often two restores that meet end mixed: a factory preset press and a plug-in state restore,
// on two threads at about the same moment, while the audio thread runs blocks without pause and,
// in one of the two runs, writes a switched-off sweep's position back just then. A round ends
// mixed when morphPos comes from one restore and the other parameters from the other; the rest of
// the parameters can also be torn between the two, which no handshake of morphPos can change.
// Random pauses of a few microseconds in the parameters' notifications, on every thread, shake the
// order; longer ones in morphPos's notifications widen the write-back's flight, as a slow host's
// listener would.
//
// Usage: restore_mix [ROUNDS (1000)] [SEED (1)] [LONGEST_MORPH_PAUSE_US (0)]

#include "support/GeneratorHarness.h"

#include "engine/FactoryPresets.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
constexpr float stateMorph = 37.0f;

// A short pause, now and then, in every parameter's notification on every thread.
class RandomPauses final : private juce::AudioProcessorParameter::Listener
{
public:
    RandomPauses (juce::AudioProcessor& p, int longestMorphPauseUs) : processor (p), morphPauseUs (longestMorphPauseUs)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->paramID == "morphPos")
                morphIndex = parameter->getParameterIndex();
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~RandomPauses() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

private:
    void parameterValueChanged (int index, float) override
    {
        thread_local juce::Random random (juce::Random::getSystemRandom().nextInt64());

        if (random.nextInt (8) == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (20)));
        if (morphPauseUs > 0 && index == morphIndex)
            std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (morphPauseUs)));
    }

    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessor& processor;
    const int morphPauseUs;
    int morphIndex = -1;
};

// A thread that runs one job each time it is started, after a random pause.
class Worker
{
public:
    explicit Worker (std::function<void()> jobToRun, int seed) : job (std::move (jobToRun)), random (seed)
    {
        thread = std::thread ([this] {
            for (int seen = 0;;)
            {
                while (started.load() == seen)
                    std::this_thread::yield();

                if (quitting.load())
                    return;

                seen = started.load();
                std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (40)));
                job();
                ++finished;
            }
        });
    }

    ~Worker()
    {
        quitting = true;
        ++started;
        thread.join();
    }

    void start() { ++started; }
    void waitUntilDone() { while (finished.load() != started.load()) std::this_thread::yield(); }

private:
    std::function<void()> job;
    juce::Random random;
    std::atomic<int> started { 0 }, finished { 0 };
    std::atomic<bool> quitting { false };
    std::thread thread;
};

struct Tally
{
    int mixed = 0, torn = 0, neither = 0;
};

Tally run (bool writeBack, int rounds, int seed, int morphPauseUs)
{
    juce::MemoryBlock state;
    {
        GeneratorHarness source;
        source.set ("morphPos", stateMorph);
        source.set ("transpose", -3.0f);
        source.set ("internalTempo", 150.0f);
        source.set ("synthVol", 0.25f);
        source.set ("autoSweep", 0.0f);
        source.processor.getStateInformation (state);
    }

    GeneratorHarness h (juce::AudioProcessor::wrapperType_VST3);
    h.startHost (120.0, 0.0);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        while (! stop.load())
        {
            h.runBlock();
            ++blocks;
        }
    });

    const auto waitForBlocks = [&] (int count) {
        for (const int target = blocks.load() + count; blocks.load() < target;)
            std::this_thread::yield();
    };

    Worker press ([&] { h.processor.loadFactoryPreset (0); }, seed);
    Worker restore ([&] { h.processor.setStateInformation (state.getData(), (int) state.getSize()); }, seed + 1);
    RandomPauses pauses (h.processor, morphPauseUs);
    juce::Random random (seed + 2);
    Tally tally;

    for (int round = 0; round < rounds; ++round)
    {
        // A quick sweep, running.
        h.processor.loadFactoryPreset (2);
        h.set ("morphDurBars", 0.0f);
        waitForBlocks (2 + random.nextInt (2));

        // Switched off: the next block writes its position back, maybe while the restores run.
        h.set ("autoSweep", 0.0f);

        if (! writeBack)
            waitForBlocks (2);

        press.start();
        restore.start();
        press.waitUntilDone();
        restore.waitUntilDone();
        waitForBlocks (2);

        const bool othersFromState = h.get ("transpose") == -3.0f && h.get ("internalTempo") == 150.0f
                                     && std::abs (h.get ("synthVol") - 0.25f) < 1e-4f;
        const bool othersFromPreset = h.get ("transpose") == 0.0f && h.get ("internalTempo") == 120.0f
                                      && std::abs (h.get ("synthVol") - 0.25f) >= 1e-4f;
        const float morph = h.get ("morphPos");
        const bool morphFromState = std::abs (morph - stateMorph) < 1e-3f;
        const bool morphFromPreset = std::abs (morph - factoryPresetMorphPos) < 1e-3f;

        if (! othersFromState && ! othersFromPreset)
            ++tally.torn;
        else if ((othersFromState && morphFromPreset) || (othersFromPreset && morphFromState))
            ++tally.mixed;
        else if (! morphFromState && ! morphFromPreset)
            ++tally.neither;
    }

    stop = true;
    audio.join();
    return tally;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int rounds = argc > 1 ? std::atoi (argv[1]) : 1000;
    const int seed = argc > 2 ? std::atoi (argv[2]) : 1;
    const int morphPauseUs = argc > 3 ? std::atoi (argv[3]) : 0;

    for (const bool writeBack : { false, true })
    {
        const auto tally = run (writeBack, rounds, seed, morphPauseUs);
        std::printf ("%-18s %d rounds: %d mixed, %d with the other parameters torn, %d with morphPos from neither\n",
                     writeBack ? "with write-back" : "no write-back", rounds, tally.mixed, tally.torn, tally.neither);
    }

    return 0;
}
