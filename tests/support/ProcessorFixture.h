#pragma once

#include "engine/QuorAudioProcessor.h"

#include <memory>

// The seed every test processor starts from. A processor seeds its generator from the clock, so
// without it the notes, rests, octaves and velocities a test sees would differ from run to run.
constexpr juce::int64 testRandomSeed = 1;

// A processor made as the given wrapper would make it (a plain test binary is Undefined), drawing
// the same sequence on every run. A test that wants other draws reseeds `random` itself.
inline std::unique_ptr<QuorAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType type
                                                          = juce::AudioProcessor::wrapperType_Undefined)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<QuorAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->random.setSeed (testRandomSeed);
    return processor;
}

// A parameter's value in its own units.
inline float parameterValue (QuorAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline void setParameterValue (QuorAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline juce::MemoryBlock saveState (QuorAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restoreState (QuorAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
