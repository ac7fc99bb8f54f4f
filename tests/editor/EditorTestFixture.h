#pragma once

#include "editor/QuorAudioProcessorEditor.h"
#include "engine/QuorAudioProcessor.h"

#include <gtest/gtest.h>

// A processor with its editor, in the standalone form (no wrapper) or the plug-in form (VST3).
struct EditorFixture
{
    explicit EditorFixture (bool standalone = true)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (standalone ? juce::AudioProcessor::wrapperType_Undefined
                                                                 : juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<QuorAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor = std::make_unique<QuorAudioProcessorEditor> (*processor);
    }

    ~EditorFixture()
    {
        editor.reset();
        processor.reset();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->valueTreeState.getParameter (id); }

    // Sets a parameter in its own units, as a host or widget would.
    void set (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float raw (const char* id) { return processor->valueTreeState.getRawParameterValue (id)->load(); }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    std::vector<int> litPresetButtons() const
    {
        std::vector<int> lit;
        for (size_t i = 0; i < editor->presetButtons.size(); ++i)
            if (editor->presetButtons[i]->getToggleState())
                lit.push_back ((int) i);
        return lit;
    }

    // Runs the message loop briefly, for asynchronous clicks.
    static void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    std::unique_ptr<QuorAudioProcessor> processor;
    std::unique_ptr<QuorAudioProcessorEditor> editor;
};
