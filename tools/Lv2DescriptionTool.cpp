// Rewrites the LV2 bundle's dsp.ttl after JUCE's helper wrote it (see Lv2Description.h).
// usage: quor_lv2_description DSP-TTL
#include "engine/QuorAudioProcessor.h"
#include "tools/Lv2Description.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quor_lv2_description DSP-TTL\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // The processor exactly as the LV2 wrapper makes it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    const QuorAudioProcessor processor;

    const auto result = rewriteLv2Description (file.loadFileAsString(), processor);

    if (result.error.isNotEmpty() || result.parametersDescribed != processor.getParameters().size())
    {
        std::cerr << file.getFullPathName() << ": " << result.error << " (" << result.parametersDescribed << " of "
                  << processor.getParameters().size() << " parameters described)\n";
        return 1;
    }

    if (! file.replaceWithText (result.text, false, false, "\n"))
    {
        std::cerr << "cannot write " << file.getFullPathName() << '\n';
        return 1;
    }

    return 0;
}
