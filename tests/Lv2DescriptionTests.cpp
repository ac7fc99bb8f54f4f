// What an LV2 host learns of the parameters: the built bundle's dsp.ttl, then the values the
// plug-in reports. Both must agree with the processor itself.
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct ScalePoint
{
    juce::String label;
    float value = 0.0f;
};

struct DescribedParameter
{
    float defaultValue = 0.0f, minimum = 0.0f, maximum = 0.0f;
    std::vector<ScalePoint> scalePoints;
};

float numberAfter (const juce::String& line, const juce::String& key)
{
    return line.fromFirstOccurrenceOf (key, false, false).trim().upToFirstOccurrenceOf (" ", false, false)
        .upToFirstOccurrenceOf ("\t", false, false).getFloatValue();
}

// The parameter blocks of JUCE's dsp.ttl ("plug:ID", "a lv2:Parameter", then one statement a line).
std::map<juce::String, DescribedParameter> readDescription (const juce::File& file)
{
    std::map<juce::String, DescribedParameter> result;
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString());
    DescribedParameter* current = nullptr;
    bool inScalePoints = false;

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        const auto trimmed = line.trim();

        if (line.startsWith ("plug:") && lines[i + 1].trim() == "a lv2:Parameter ;")
        {
            current = &result[line.fromFirstOccurrenceOf ("plug:", false, false).trim()];
            inScalePoints = false;
            continue;
        }

        if (current == nullptr)
            continue;

        if (trimmed.startsWith ("lv2:default "))
            current->defaultValue = numberAfter (trimmed, "lv2:default");
        else if (trimmed.startsWith ("lv2:minimum "))
            current->minimum = numberAfter (trimmed, "lv2:minimum");
        else if (trimmed.startsWith ("lv2:maximum "))
            current->maximum = numberAfter (trimmed, "lv2:maximum");
        else if (trimmed.startsWith ("lv2:scalePoint"))
            inScalePoints = true;
        else if (inScalePoints && trimmed.startsWith ("rdfs:label "))
            current->scalePoints.push_back ({ trimmed.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false) });
        else if (inScalePoints && trimmed.startsWith ("rdf:value ") && ! current->scalePoints.empty())
            current->scalePoints.back().value = numberAfter (trimmed, "rdf:value");

        if (trimmed.endsWith (" ."))
            current = nullptr;
    }

    return result;
}

float plainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

// A host starts from the description's defaults, labels the values by its scale points, and shows
// them with the minimum and maximum: all as the plug-in has them after construction.
TEST (Lv2Description, TheBuiltBundleDescribesTheProcessorsValuesAndLabels)
{
    const juce::File ttl (QUOR_LV2_DSP_TTL);
    ASSERT_TRUE (ttl.existsAsFile()) << ttl.getFullPathName();
    const auto described = readDescription (ttl);

    const auto processor = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    const auto& parameters = processor->getParameters();
    EXPECT_EQ ((int) described.size(), parameters.size());
    int choices = 0;

    for (auto* p : parameters)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (parameter, nullptr);
        const auto id = parameter->getParameterID();
        const auto found = described.find (id);
        ASSERT_NE (found, described.end()) << id;
        const auto& d = found->second;
        const auto& range = parameter->getNormalisableRange();
        const auto tolerance = 1.0e-5f * std::max (1.0f, std::abs (range.end));

        EXPECT_NEAR (d.defaultValue, plainValue (*parameter), tolerance) << id;
        EXPECT_EQ (d.minimum, range.start) << id;
        EXPECT_EQ (d.maximum, range.end) << id;

        if (! parameter->isDiscrete())
        {
            EXPECT_TRUE (d.scalePoints.empty()) << id;
            continue;
        }

        // Every value of a switch or choice, labelled as the plug-in labels it.
        ASSERT_EQ ((int) d.scalePoints.size(), parameter->getNumSteps()) << id;

        for (size_t k = 0; k < d.scalePoints.size(); ++k)
        {
            const auto& point = d.scalePoints[k];
            EXPECT_NEAR (point.value, range.start + (float) k * range.interval, tolerance) << id << " point " << k;
            EXPECT_EQ (point.label, parameter->getText (parameter->convertTo0to1 (point.value), 1024)) << id << " point " << k;
        }

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        {
            ++choices;

            for (size_t k = 0; k < d.scalePoints.size(); ++k)
                EXPECT_EQ (d.scalePoints[k].label, choice->choices[(int) k]) << id;
        }
    }

    EXPECT_GT (choices, 0);
}

// JUCE's LV2 wrapper tells the host of every parameter change it hears of as a processor listener.
// A host that starts from the processor's values after construction (the description's defaults)
// and applies what it is told must end with the restored values.
TEST (Lv2Description, AHostIsToldOfEveryValueAStateRestoreChanges)
{
    struct HostView : juce::AudioProcessorListener
    {
        std::map<int, float> values;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values[index] = value; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    // A state far from the factory preset: every parameter somewhere else in its range.
    const auto source = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    juce::Random random (20231);

    for (auto* p : source->getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (random.nextFloat()))));
    }

    const auto state = saveState (*source);

    for (const bool fromAnotherState : { false, true })
    {
        const auto processor = makeProcessor (juce::AudioProcessor::wrapperType_LV2);

        if (fromAnotherState)
            setParameterValue (*processor, "aRoot", 7.0f);

        HostView host;

        for (auto* parameter : processor->getParameters())
            host.values[parameter->getParameterIndex()] = parameter->getValue();

        processor->addListener (&host);
        restoreState (*processor, state);
        processor->removeListener (&host);

        for (auto* parameter : processor->getParameters())
        {
            EXPECT_EQ (parameter->getValue(), source->getParameters()[parameter->getParameterIndex()]->getValue())
                << parameter->getName (100);
            EXPECT_EQ (host.values[parameter->getParameterIndex()], parameter->getValue()) << parameter->getName (100);
        }
    }
}
} // namespace
