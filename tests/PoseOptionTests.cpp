/*
 * Checks the pose option in two parts. findPoseArgumentIn picks the argument that follows the
 * first exact "--pose" in a list of command-line strings. applyPose takes a tag and puts a fresh
 * processor into a matching situation: playing, preset loaded, output "synth", and a chosen preset
 * and three parameter values. An empty tag leaves the processor as it was. Every case builds its
 * own processor through the fixture's makeProcessor, so no state carries between cases.
 */
#include "engine/PoseOption.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
TEST (PoseOption, FindsTheArgumentAfterTheFirstExactOption)
{
    // Only an exact, case-sensitive "--pose" counts, and its value must be a separate argument. In
    // the third case the first match is at index 1, so the answer is "zindler-01" and the later
    // "--pose" is ignored. A trailing "--pose", an empty value, "--pose=..." and a leading space
    // all give "".
    const std::pair<juce::StringArray, const char*> cases[] = {
        { {}, "" },
        { { "--pose", "zindler-02" }, "zindler-02" },
        { { "-x", "--pose", "zindler-01", "--pose", "zindler-03" }, "zindler-01" },
        { { "--pose" }, "" },
        { { "zindler-02", "--pose" }, "" },
        { { "--POSE", "zindler-02" }, "" },
        { { "--pose=zindler-02" }, "" },
        { { " --pose", "zindler-02" }, "" },
        { { "--pose", "" }, "" },
    };

    // The joined arguments are streamed with each check, so a failure names its case.
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ (findPoseArgumentIn (arguments), expected) << arguments.joinIntoString (" ");

    EXPECT_EQ (findPoseArgument(), ""); // no JUCE application in a test binary
}

TEST (PoseOption, EachTagPutsTheProcessorIntoItsSituation)
{
    struct Case
    {
        const char* tag;
        int preset;
        float morphPos;
        float autoSweep;
        float intervalSync;
    };

    // An unknown or differently cased tag still starts the transport, marks the preset as loaded
    // and cuts the output down to "synth". It keeps preset 0 and its starting parameters,
    // including intervalSync 6.
    const Case cases[] = {
        { "zindler-01", 6, 62.0f, 1.0f, 4.0f },
        { "zindler-02", 2, 0.0f, 1.0f, 5.0f },
        { "zindler-03", 9, 40.0f, 1.0f, 1.0f },
        { "zindler-04", 0, 0.0f, 0.0f, 6.0f }, // unknown: runs on "synth", parameters untouched
        { "Zindler-01", 0, 0.0f, 0.0f, 6.0f },
    };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor();
        // The output is set before the pose so the test can see the pose replace "synth:organ"
        // with "synth".
        processor->setOutput ("synth:organ");
        processor->applyPose (c.tag);

        EXPECT_TRUE (processor->transportPlaying.load()) << c.tag;
        EXPECT_TRUE (processor->presetLoaded.load()) << c.tag;
        EXPECT_EQ (processor->getOutputId(), "synth") << c.tag;
        EXPECT_EQ (processor->currentPreset.load(), c.preset) << c.tag;
        EXPECT_EQ (parameterValue (*processor, "morphPos"), c.morphPos) << c.tag;
        EXPECT_EQ (parameterValue (*processor, "autoSweep"), c.autoSweep) << c.tag;
        EXPECT_EQ (parameterValue (*processor, "intervalSync"), c.intervalSync) << c.tag;
    }
}

TEST (PoseOption, AnEmptyTagChangesNothing)
{
    // With an empty tag the transport, the preset flag, the output id and the preset all keep
    // their starting values.
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    processor->setOutput ("synth:organ");
    processor->applyPose ({});

    EXPECT_FALSE (processor->transportPlaying.load());
    EXPECT_FALSE (processor->presetLoaded.load());
    EXPECT_EQ (processor->getOutputId(), "synth:organ");
    EXPECT_EQ (processor->currentPreset.load(), 0);
}
} // namespace
