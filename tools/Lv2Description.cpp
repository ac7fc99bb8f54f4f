#include "tools/Lv2Description.h"

#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

namespace
{
// The parameters by the name JUCE's wrapper gives them in dsp.ttl ("plug:" and the identifier).
std::map<juce::String, const juce::RangedAudioParameter*> parametersByIri (const juce::AudioProcessor& processor)
{
    std::map<juce::String, const juce::RangedAudioParameter*> result;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            result.emplace ("plug:" + ranged->getParameterID(), ranged);

    return result;
}

float plainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

// The line with the value between its key and the closing " ;" replaced.
juce::String withValue (const juce::String& line, const juce::String& key, const juce::String& value)
{
    const auto start = line.indexOf (key) + key.length();
    const auto end = line.indexOf (start, ";");
    return line.substring (0, start) + " " + value + " " + line.substring (end);
}
} // namespace

juce::String turtleNumber (float value)
{
    // Six digits, as JUCE writes them: the float's round trip through 0..1 is below that.
    std::ostringstream stream;
    stream << std::setprecision (6) << value;
    return stream.str();
}

Lv2DescriptionResult rewriteLv2Description (const juce::String& dspTtl, const juce::AudioProcessor& processor)
{
    const auto parameters = parametersByIri (processor);
    Lv2DescriptionResult result;
    // Split on line feeds alone, so that joining gives back every byte that is not rewritten.
    auto lines = juce::StringArray::fromTokens (dspTtl, "\n", "");

    const juce::RangedAudioParameter* current = nullptr;
    int scalePoint = 0;

    for (auto& line : lines)
    {
        const auto trimmed = line.trim();

        if (current == nullptr)
        {
            if (const auto found = parameters.find (trimmed); found != parameters.end() && line == trimmed)
            {
                current = found->second;
                scalePoint = 0;
                ++result.parametersDescribed;
            }

            continue;
        }

        if (trimmed.startsWith ("lv2:default "))
        {
            line = withValue (line, "lv2:default", turtleNumber (plainValue (*current)));
        }
        else if (trimmed.startsWith ("rdf:value "))
        {
            const int steps = current->getNumSteps();

            if (scalePoint >= steps || steps < 2)
            {
                result.error = "more scale points than values in " + current->getParameterID();
                return result;
            }

            const auto normalised = (float) scalePoint++ / (float) (steps - 1);
            line = withValue (line, "rdf:value", turtleNumber (current->convertFrom0to1 (normalised)));
        }

        // The block ends with its statement.
        if (trimmed.endsWith (" .") || trimmed == ".")
            current = nullptr;
    }

    result.text = lines.joinIntoString ("\n");
    return result;
}
