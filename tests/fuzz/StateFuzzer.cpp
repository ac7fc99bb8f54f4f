// Feeds arbitrary bytes to setStateInformation. After any input every parameter must hold a finite
// value, what is saved must be accepted again, and saving, restoring what was saved and saving again
// must give the same bytes: restored into the same processor, and into a second one that holds the
// start state (as a host reopening a project restores into a new instance, whose values differ).
#include "engine/PluginState.h"
#include "engine/QuorAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>

namespace
{
struct FuzzWorld
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<QuorAudioProcessor> processor = std::make_unique<QuorAudioProcessor>();
    std::unique_ptr<QuorAudioProcessor> other = std::make_unique<QuorAudioProcessor>();
    juce::MemoryBlock startState;

    FuzzWorld() { processor->getStateInformation (startState); }
};

FuzzWorld& world()
{
    static FuzzWorld instance;
    return instance;
}

void restore (QuorAudioProcessor& processor, const void* data, size_t size)
{
    processor.setStateInformation (data, static_cast<int> (juce::jmin (size, static_cast<size_t> (1 << 30))));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& [juceInitialiser, processor, other, startState] = world();

    // Every input starts from the same state, so a crash reproduces from its input alone.
    restore (*processor, startState.getData(), startState.getSize());
    restore (*processor, data, size);

    for (auto* parameter : processor->getParameters())
    {
        if (! std::isfinite (parameter->getValue()))
        {
            fprintf (stderr, "A parameter is not finite: %s\n", parameter->getName (100).toRawUTF8());
            std::abort();
        }
    }

    juce::MemoryBlock saved, savedAgain;
    processor->getStateInformation (saved);

    if (readStateXml (saved.getData(), static_cast<int> (saved.getSize())) == nullptr)
    {
        fprintf (stderr, "The saved state is refused:\n%s\n",
                 juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9).toRawUTF8());
        std::abort();
    }

    const auto expectSavedAgain = [&] (QuorAudioProcessor& into, const char* where)
    {
        restore (into, saved.getData(), saved.getSize());
        into.getStateInformation (savedAgain);

        if (saved != savedAgain)
        {
            fprintf (stderr, "Save, restore into %s, save changed the state:\n%s\n%s\n", where,
                     juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9).toRawUTF8(),
                     juce::String::fromUTF8 (static_cast<const char*> (savedAgain.getData()) + 8, (int) savedAgain.getSize() - 9).toRawUTF8());
            std::abort();
        }
    };

    expectSavedAgain (*processor, "the same processor");

    restore (*other, startState.getData(), startState.getSize());
    expectSavedAgain (*other, "another processor");

    return 0;
}
