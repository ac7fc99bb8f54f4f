// Prints a plug-in state block as JUCE's base64 text, for the end-to-end scripts to hand to hosts:
// factory preset 0 with the given output and parameter values. With --plain-base64 the text is
// standard Base64 of the raw block instead (what VST3 hosts keep in their project files). With
// --values it prints the parameters instead, one "id<TAB>plain value<TAB>value text" a line.
// usage: quor_state_writer [--plain-base64 | --values] [--output KEY] [parameterId=value]...
#include "engine/QuorAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    QuorAudioProcessor processor;
    bool plainBase64 = false;
    bool values = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--plain-base64")
        {
            plainBase64 = true;
            continue;
        }

        if (argument == "--values")
        {
            values = true;
            continue;
        }

        if (argument == "--output" && i + 1 < argc)
        {
            processor.setOutput (argv[++i]);
            continue;
        }

        auto* parameter = processor.valueTreeState.getParameter (argument.upToFirstOccurrenceOf ("=", false, false));

        if (parameter == nullptr || ! argument.contains ("="))
        {
            std::cerr << "unknown argument: " << argv[i] << '\n';
            return 2;
        }

        const auto value = argument.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    if (values)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                std::cout << ranged->getParameterID() << '\t' << ranged->convertFrom0to1 (ranged->getValue()) << '\t'
                          << ranged->getCurrentValueAsText() << '\n';

        return 0;
    }

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    std::cout << (plainBase64 ? juce::Base64::toBase64 (block.getData(), block.getSize())
                              : block.toBase64Encoding())
              << '\n';
    return 0;
}
