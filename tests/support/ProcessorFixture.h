#pragma once

#include "engine/QuorAudioProcessor.h"

#include <memory>

// A processor made as the given wrapper would make it (a plain test binary is Undefined).
inline std::unique_ptr<QuorAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType type
                                                          = juce::AudioProcessor::wrapperType_Undefined)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<QuorAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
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
