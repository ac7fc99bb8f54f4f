#include "editor/PresetFiles.h"
#include "engine/Timing.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace
{
constexpr float restoredMorph = 35.0f;

// A saved setting with the morph at restoredMorph and the sweep on or off, as a plug-in state and
// as a preset file.
struct SavedSetting
{
    explicit SavedSetting (bool sweepOn)
    {
        GeneratorHarness source;
        source.set ("morphPos", restoredMorph);
        source.set ("autoSweep", sweepOn ? 1.0f : 0.0f);
        source.set ("morphMode", (float) morphLoop);
        source.set ("morphCurve", (float) curveLinear);
        source.set ("morphDurBars", 0.0f);
        source.processor.getStateInformation (state);
        EXPECT_TRUE (writePresetFile (source.processor.valueTreeState, presetFile.getFile()));
    }

    juce::MemoryBlock state;
    juce::TemporaryFile presetFile { ".quor" };
};

TEST (RestoredSweep, ARestoreKeepsItsMorphPositionWhateverTheSweepDid)
{
    const SavedSetting saved[] = { SavedSetting (false), SavedSetting (true) };

    for (const bool sweepBefore : { false, true })
        for (const bool sweepRestored : { false, true })
            for (const bool playing : { false, true })
                for (const bool fromPresetFile : { false, true })
                {
                    const auto name = juce::String ("sweep before ") + (sweepBefore ? "on" : "off") + ", restored "
                                      + (sweepRestored ? "on" : "off") + (playing ? ", playing" : ", stopped")
                                      + (fromPresetFile ? ", preset file" : ", plug-in state");
                    SCOPED_TRACE (name.toStdString());

                    // The sweep has run away from where the restored setting puts the morph.
                    GeneratorHarness h (juce::AudioProcessor::wrapperType_VST3);
                    h.set ("morphPos", 80.0f);
                    h.set ("morphMode", (float) morphLoop);
                    h.set ("morphDurBars", 0.0f);
                    h.set ("autoSweep", sweepBefore ? 1.0f : 0.0f);

                    if (playing)
                        h.startHost (120.0, 0.0);

                    h.runBlocks (30);

                    const auto& setting = saved[sweepRestored ? 1 : 0];

                    if (fromPresetFile)
                        ASSERT_TRUE (readPresetFile (h.processor.valueTreeState, setting.presetFile.getFile()));
                    else
                        h.processor.setStateInformation (setting.state.getData(), (int) setting.state.getSize());

                    const float restored = h.get ("morphPos");
                    ASSERT_NEAR (restored, restoredMorph, 1e-3f);
                    ASSERT_EQ (h.get ("autoSweep"), sweepRestored ? 1.0f : 0.0f);

                    // A restored sweep starts from the restored position, as a sweep switched on does.
                    h.runBlock();
                    EXPECT_NEAR (h.processor.liveMorphPercent.load(), restoredMorph, 0.01);

                    h.runBlocks (5);
                    EXPECT_EQ (h.get ("morphPos"), restored);

                    if (! sweepRestored)
                    {
                        EXPECT_NEAR (h.processor.liveMorphPercent.load(), restoredMorph, 0.01);
                    }
                    else if (playing)
                    {
                        EXPECT_GT (h.processor.liveMorphPercent.load(), restoredMorph + 0.5); // and moves on from there
                    }

                    // The user's own switching still counts: switching a running sweep off keeps its position.
                    if (sweepRestored)
                    {
                        const auto swept = h.processor.liveMorphPercent.load();
                        h.set ("autoSweep", 0.0f);
                        h.runBlock();
                        EXPECT_NEAR (h.get ("morphPos"), swept, 0.01);
                    }
                }
}

// The audio thread runs blocks, paced as a device calls them or without pause, while this (message)
// thread presses a setting with the sweep off at a random moment of a running sweep, also just after
// the user switched the sweep off, so that the sweep's write-back and the press meet: the setting's
// morph position must stand every time, never the sweep's write-back.
TEST (RestoredSweep, PresetsPressedWhileTheSweepRunsKeepTheirMorphPosition)
{
    juce::TemporaryFile presetFile (".quor");
    {
        GeneratorHarness source;
        source.set ("morphPos", 37.0f);
        source.set ("autoSweep", 0.0f);
        ASSERT_TRUE (writePresetFile (source.processor.valueTreeState, presetFile.getFile()));
    }

    struct Press
    {
        const char* name;
        std::function<void (QuorAudioProcessor&)> press;
        float morphPos;
    };

    const Press presses[] = {
        { "factory preset 0", [] (QuorAudioProcessor& p) { p.loadFactoryPreset (0); }, 0.0f },
        { "preset file", [&] (QuorAudioProcessor& p) { readPresetFile (p.valueTreeState, presetFile.getFile()); }, 37.0f },
    };

    struct Pace
    {
        const char* name;
        std::chrono::microseconds betweenBlocks;
        int presses;
    };

    const Pace paces[] = { { "paced like a device", std::chrono::microseconds (10667), 40 },
                           { "without pause", std::chrono::microseconds (0), 300 } };

    for (const auto& press : presses)
        for (const auto& pace : paces)
            for (const bool switchedOffFirst : { false, true })
            {
                GeneratorHarness h (juce::AudioProcessor::wrapperType_VST3);
                h.startHost (120.0, 0.0);

                std::atomic<bool> stop { false };
                std::atomic<int> blocks { 0 };

                auto audio = std::async (std::launch::async, [&] {
                    while (! stop.load())
                    {
                        h.runBlock();
                        ++blocks;

                        if (pace.betweenBlocks.count() > 0)
                            std::this_thread::sleep_for (pace.betweenBlocks);
                    }
                });

                const auto waitForBlocks = [&] (int count) {
                    for (const int target = blocks.load() + count; blocks.load() < target;)
                        std::this_thread::yield();
                };

                juce::Random random (3);
                int lost = 0;

                for (int i = 0; i < pace.presses; ++i)
                {
                    // A quick sweep, running: its position moves on in every block.
                    h.processor.loadFactoryPreset (2);
                    h.set ("morphDurBars", 0.0f);
                    waitForBlocks (2 + random.nextInt (2));

                    // The user switches the sweep off just before: the next block writes its
                    // position back, maybe while the press is under way.
                    if (switchedOffFirst)
                        h.set ("autoSweep", 0.0f);

                    std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt ((int) pace.betweenBlocks.count() + 50)));

                    press.press (h.processor);
                    waitForBlocks (2);

                    if (h.get ("morphPos") != press.morphPos || h.get ("autoSweep") != 0.0f)
                        ++lost;
                }

                stop = true;
                audio.get();
                EXPECT_EQ (lost, 0) << press.name << ", " << pace.name
                                   << (switchedOffFirst ? ", sweep switched off first" : "") << ": lost in " << lost << " of " << pace.presses;
            }
}

// Listens to morphPos as a parameter listener or, as a host's wrapper does, as a listener of the
// processor: the first change made on the armed thread (the audio thread, where the sweep's
// write-back is the only writer here) runs `inside` there, in the middle of the write-back's
// notification, and records the value the write-back wrote.
class WriteBackProbe final : public juce::AudioProcessorParameter::Listener, public juce::AudioProcessorListener
{
public:
    WriteBackProbe (juce::AudioProcessor& p, juce::RangedAudioParameter& param, bool asHost)
        : processor (p), parameter (param), listensAsHost (asHost)
    {
        if (listensAsHost)
            processor.addListener (this);
        else
            parameter.addListener (this);
    }

    ~WriteBackProbe() override
    {
        if (listensAsHost)
            processor.removeListener (this);
        else
            parameter.removeListener (this);
    }

    void armOnThisThread()
    {
        armedThread = std::this_thread::get_id();
        armed = true;
    }

    std::function<void()> inside;
    std::atomic<float> written { -1.0f };

private:
    void changed (float value)
    {
        if (std::this_thread::get_id() != armedThread.load() || ! armed.exchange (false))
            return;

        written = parameter.convertFrom0to1 (value);
        inside();
    }

    void parameterValueChanged (int, float value) override { changed (value); }
    void parameterGestureChanged (int, bool) override {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == parameter.getParameterIndex())
            changed (value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    juce::RangedAudioParameter& parameter;
    const bool listensAsHost;
    std::atomic<std::thread::id> armedThread {};
    std::atomic<bool> armed { false };
};

// A sweep's write-back can stall inside its parameter notification (a host's listener, a thread
// taken off the processor). A restore made meanwhile on another thread must not wait for it, and
// one made from inside that notification on the audio thread itself must return; either way the
// restored morph position is the one that stays once the write-back has finished.
TEST (RestoredSweep, ARestoreNeverWaitsForAStalledWriteBackAndStillWins)
{
    const SavedSetting saved (false);

    struct Restore
    {
        const char* name;
        std::function<void (QuorAudioProcessor&)> apply;
        float morphPos;
    };

    const Restore restores[] = {
        { "factory preset 0", [] (QuorAudioProcessor& p) { p.loadFactoryPreset (0); }, 0.0f },
        { "plug-in state",
          [&] (QuorAudioProcessor& p) { p.setStateInformation (saved.state.getData(), (int) saved.state.getSize()); },
          restoredMorph },
    };

    constexpr int writeBackHoldMs = 3000;

    for (const auto& restore : restores)
        for (const bool fromInside : { false, true })
            for (const bool listenerOfProcessor : { false, true })
            {
                SCOPED_TRACE (std::string (restore.name) + (fromInside ? ", made inside the write-back's notification"
                                                                       : ", made while the write-back is held")
                              + (listenerOfProcessor ? ", to a listener of the processor" : ", to a parameter listener"));

                GeneratorHarness h (juce::AudioProcessor::wrapperType_VST3);
                h.set ("morphPos", 80.0f);
                h.set ("morphMode", (float) morphLoop);
                h.set ("morphDurBars", 0.0f);
                h.set ("autoSweep", 1.0f);
                h.startHost (120.0, 0.0);
                h.runBlocks (30);

                WriteBackProbe probe (h.processor, *h.processor.valueTreeState.getParameter ("morphPos"), listenerOfProcessor);
                juce::WaitableEvent entered, release;
                std::atomic<bool> restoredInside { false };

                if (fromInside)
                    probe.inside = [&] { restore.apply (h.processor); restoredInside = true; };
                else
                    probe.inside = [&] { entered.signal(); release.wait (writeBackHoldMs); };

                // Switching the sweep off makes the next block write its position back.
                h.set ("autoSweep", 0.0f);

                auto audio = std::async (std::launch::async, [&] {
                    probe.armOnThisThread();
                    h.runBlock();
                });

                if (! fromInside)
                {
                    ASSERT_TRUE (entered.wait (10000));
                    const auto started = juce::Time::getMillisecondCounterHiRes();
                    restore.apply (h.processor);
                    const auto took = juce::Time::getMillisecondCounterHiRes() - started;
                    release.signal();
                    EXPECT_LT (took, writeBackHoldMs / 3) << "the restore waited for the write-back";
                }

                if (audio.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
                {
                    ADD_FAILURE() << "the audio thread never came back from the write-back";
                    std::fflush (stdout);
                    std::_Exit (1); // the block cannot be joined, nor the processor destroyed under it
                }

                audio.get();
                EXPECT_EQ (restoredInside.load(), fromInside);
                EXPECT_GT (std::abs (probe.written.load() - restore.morphPos), 1.0f) << "no write-back to race with";

                h.runBlocks (3);
                EXPECT_NEAR (h.get ("morphPos"), restore.morphPos, 1e-3f);
                EXPECT_EQ (h.get ("autoSweep"), 0.0f);
            }
}

// Holds one thread inside its first change of a parameter until released: a write-back in the
// middle of its notification, or a restore in the middle of its body (a tree's parameters are
// written in the order of their identifiers, morphPos before transpose; a factory preset puts the
// tempo back to its default last).
class ParameterGate final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterGate (juce::RangedAudioParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterGate() override
    {
        released.signal();
        parameter.removeListener (this);
    }

    // Runs `work` on a thread of its own and returns once that thread is held.
    std::future<void> startHeld (std::function<void()> work)
    {
        auto running = std::async (std::launch::async, [this, work] {
            heldThread = std::this_thread::get_id();
            work();
        });
        EXPECT_TRUE (entered.wait (10000)) << parameter.paramID << ": never held";
        return running;
    }

    void release() { released.signal(); }

private:
    void parameterValueChanged (int, float) override
    {
        if (std::this_thread::get_id() == heldThread.load() && ! used.exchange (true))
        {
            entered.signal();
            released.wait (20000);
        }
    }

    void parameterGestureChanged (int, bool) override {}

    juce::RangedAudioParameter& parameter;
    std::atomic<std::thread::id> heldThread {};
    std::atomic<bool> used { false };
    juce::WaitableEvent entered, released { true };
};

void finish (std::future<void>& running)
{
    if (running.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
    {
        ADD_FAILURE() << "a held thread never came back";
        std::fflush (stdout);
        std::_Exit (1); // the thread cannot be joined, nor the processor destroyed under it
    }

    running.get();
}

// Restores on several threads around a sweep's write-back, in orders forced with gates: whatever the
// order, the restore that ended last (whose writes of the other parameters came last too) sets
// morphPos, and nothing is left to be set later.
TEST (RestoredSweep, TheRestoreThatEndedLastSetsTheMorphPositionInEveryOrder)
{
    const auto stateWith = [] (float morph, float transpose)
    {
        GeneratorHarness source;
        source.set ("morphPos", morph);
        source.set ("transpose", transpose);
        source.set ("internalTempo", 150.0f);
        source.set ("autoSweep", 0.0f);
        juce::MemoryBlock state;
        source.processor.getStateInformation (state);
        return state;
    };

    const auto stateRestored = stateWith (37.0f, -3.0f);
    std::vector<juce::MemoryBlock> restoredInTurn;

    for (const float morph : { 13.0f, 23.0f, 33.0f, 43.0f, 53.0f })
        restoredInTurn.push_back (stateWith (morph, -3.0f));

    struct Order
    {
        const char* name;
        std::function<void (GeneratorHarness&, ParameterGate& writeBack, ParameterGate& press, ParameterGate& state,
                            WriteBackProbe& probe)> run;
        float morphPos;
    };

    const auto restore = [] (GeneratorHarness& h, const juce::MemoryBlock& state) {
        h.processor.setStateInformation (state.getData(), (int) state.getSize());
    };

    // A press begins while the write-back is in flight and so leaves its position; the write-back
    // ends; a state restore begins; the press ends before or after it.
    const auto pressThenState = [&] (bool pressEndsFirst) {
        return [&, pressEndsFirst] (GeneratorHarness& h, ParameterGate& writeBack, ParameterGate& press,
                                    ParameterGate& state, WriteBackProbe&) {
            auto audio = writeBack.startHeld ([&] { h.runBlock(); });
            auto pressing = press.startHeld ([&] { h.processor.loadFactoryPreset (0); });
            writeBack.release();
            finish (audio);
            auto restoring = state.startHeld ([&] { restore (h, stateRestored); });

            if (pressEndsFirst)
            {
                press.release();
                finish (pressing);
            }

            state.release();
            finish (restoring);

            if (! pressEndsFirst)
            {
                press.release();
                finish (pressing);
            }
        };
    };

    const Order orders[] = {
        { "press, write-back's end, state restore, press's end, state restore's end", pressThenState (true), 37.0f },
        { "press, write-back's end, state restore, state restore's end, press's end", pressThenState (false), 0.0f },
        { "five state restores, each made inside the notification of the write before",
          [&] (GeneratorHarness& h, ParameterGate&, ParameterGate&, ParameterGate&, WriteBackProbe& probe) {
              size_t made = 0;
              probe.inside = [&] {
                  if (made < restoredInTurn.size())
                  {
                      restore (h, restoredInTurn[made++]);
                      probe.armOnThisThread();
                  }
              };
              probe.armOnThisThread();
              h.runBlock();
              EXPECT_EQ (made, restoredInTurn.size());
          },
          53.0f },
    };

    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);

        GeneratorHarness h (juce::AudioProcessor::wrapperType_VST3);
        h.set ("morphPos", 80.0f);
        h.set ("morphMode", (float) morphLoop);
        h.set ("morphDurBars", 0.0f);
        h.set ("transpose", 5.0f);
        h.set ("internalTempo", 150.0f);
        h.set ("autoSweep", 1.0f);
        h.startHost (120.0, 0.0);
        h.runBlocks (30);

        auto& morphPos = *h.processor.valueTreeState.getParameter ("morphPos");
        auto& transpose = *h.processor.valueTreeState.getParameter ("transpose");
        // The press is held at a parameter that the state restore leaves as it is (the tree compares
        // with the value it last saw, from before the held change), so that the restore does not
        // wait for the press's notification.
        ParameterGate writeBack (morphPos), press (*h.processor.valueTreeState.getParameter ("internalTempo")),
            state (transpose);
        WriteBackProbe probe (h.processor, morphPos, false);

        // Switching the sweep off makes the next block write its position back.
        h.set ("autoSweep", 0.0f);
        order.run (h, writeBack, press, state, probe);

        h.runBlocks (3);
        EXPECT_NEAR (h.get ("morphPos"), order.morphPos, 1e-3f);
        EXPECT_EQ (h.get ("transpose"), -3.0f);
        EXPECT_EQ (h.processor.morphPositionLeft.load(), QuorAudioProcessor::noMorphPositionLeft);

        // A later sweep switched off writes its own position back, nothing older.
        h.set ("morphDurBars", 0.0f);
        h.set ("autoSweep", 1.0f);
        h.runBlocks (7);
        const auto swept = h.processor.liveMorphPercent.load();
        h.set ("autoSweep", 0.0f);
        h.runBlock();
        EXPECT_NEAR (h.get ("morphPos"), swept, 0.01);
        EXPECT_GT (std::abs (swept - order.morphPos), 1.0);
    }
}
} // namespace
