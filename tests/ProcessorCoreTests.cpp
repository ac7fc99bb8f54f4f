/*
 * Checks a freshly built QuorAudioProcessor: its starting preset and parameter values, and a
 * random seed taken from the environment. It also checks which wrapper types play the built-in
 * sound, the fixed answers given to the host, the output layouts accepted, and that the scale and
 * global parameter pointers are bound. Each test builds its own processor through makeProcessor,
 * which sets the wrapper type only for that one construction.
 */
#include "engine/QuorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The wrapper type is static state read while the processor is constructed. Resetting it to
// Undefined right after keeps it from reaching the next processor built anywhere else.
std::unique_ptr<QuorAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<QuorAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

// Returns the value in the parameter's real range: getValue gives the normalised 0..1 value, and
// convertFrom0to1 maps it back. The id must name an existing parameter, because the pointer is
// used unchecked.
float valueOf (QuorAudioProcessor& processor, const char* id)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

TEST (ProcessorCore, StartsOnFactoryPresetZeroNotTheLayoutDefaults)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Undefined);

    // A new processor already holds factory preset 0's values, yet presetLoaded stays false.
    EXPECT_EQ (processor->currentPreset.load(), 0);
    EXPECT_FALSE (processor->presetLoaded.load());
    EXPECT_EQ (valueOf (*processor, "intervalSync"), 6.0f); // 1/16, not the layout's 1/4
    EXPECT_EQ (valueOf (*processor, "aOctMin"), 4.0f);
    EXPECT_EQ (valueOf (*processor, "aVelMin"), 70.0f);
    EXPECT_EQ (valueOf (*processor, "aRest4"), 1.0f);
    EXPECT_EQ (valueOf (*processor, "aRest3"), 0.0f);
}

TEST (ProcessorCore, TheEnvironmentCanFixTheSeed)
{
    // Both texts must give seed 4321, so surrounding spaces and a trailing newline are accepted.
    // The variable is unset right after construction, so it affects only this processor and not
    // later tests.
    for (const auto* text : { "4321", " 4321\n" })
    {
        ::setenv ("QUOR_RANDOM_SEED", text, 1);
        auto processor = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
        ::unsetenv ("QUOR_RANDOM_SEED");

        juce::Random expected (4321);

        // Four draws from each generator must match, which shows the processor's random was seeded
        // with exactly 4321.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (processor->random.nextInt(), expected.nextInt()) << text;
    }
}

TEST (ProcessorCore, StandaloneAndUndefinedSoundByThemselvesPluginsSendToTheHost)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        bool builtIn;
    };

    // Undefined and Standalone play the built-in sound, while VST3 and LV2 do not. Every type
    // starts on instrument 0 with the transport stopped.
    const Case cases[] = { { juce::AudioProcessor::wrapperType_Undefined, true },
                           { juce::AudioProcessor::wrapperType_Standalone, true },
                           { juce::AudioProcessor::wrapperType_VST3, false },
                           { juce::AudioProcessor::wrapperType_LV2, false } };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor (c.type);
        EXPECT_EQ (processor->useBuiltInSound.load(), c.builtIn) << (int) c.type;
        EXPECT_EQ (processor->instrumentIndex.load(), 0);
        EXPECT_FALSE (processor->transportPlaying.load());
    }
}

TEST (ProcessorCore, TrivialOverrides)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);

    EXPECT_EQ (processor->getName(), "Quor Vazad Zindler");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_TRUE (processor->producesMidi());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor->getNumPrograms(), 1);
    // Even with currentPreset set to 7, getCurrentProgram still reports 0. The host sees one
    // unnamed program whatever factory preset is in use.
    processor->currentPreset = 7;
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_EQ (processor->getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
}

TEST (ProcessorCore, AcceptsStereoOrMonoOutputOnly)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Undefined);

    const auto layoutWith = [] (juce::AudioChannelSet output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (output);
        return layout;
    };

    EXPECT_TRUE (processor->isBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (processor->isBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())));
    EXPECT_FALSE (processor->isBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE (processor->isBusesLayoutSupported (layoutWith (juce::AudioChannelSet::disabled())));
    // A layout with no output bus is refused, as are a disabled output and a 5.1 output.
    EXPECT_FALSE (processor->isBusesLayoutSupported (juce::AudioProcessor::BusesLayout {}));

    // Input buses are not checked: a 7.1 input next to a stereo output is still accepted.
    auto withInput = layoutWith (juce::AudioChannelSet::stereo());
    withInput.inputBuses.add (juce::AudioChannelSet::create7point1());
    EXPECT_TRUE (processor->isBusesLayoutSupported (withInput));
}

TEST (ProcessorCore, ScaleAndGlobalPointersAreBound)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Undefined);

    // Both scale sets, A and B, must have every note and rest pointer filled, as well as root and
    // velMax.
    for (auto* scale : { &processor->scaleParamsA, &processor->scaleParamsB })
    {
        for (auto* p : scale->notes)
            EXPECT_NE (p, nullptr);
        for (auto* p : scale->rests)
            EXPECT_NE (p, nullptr);
        EXPECT_NE (scale->root, nullptr);
        EXPECT_NE (scale->velMax, nullptr);
    }

    // These spot checks show the pointers are the value tree state's own raw values and not
    // separate storage: bRoot for scale B, and synthVol for the global volume.
    EXPECT_EQ (processor->scaleParamsB.root, processor->valueTreeState.getRawParameterValue ("bRoot"));
    EXPECT_EQ (processor->synthVolParam, processor->valueTreeState.getRawParameterValue ("synthVol"));
}
} // namespace
