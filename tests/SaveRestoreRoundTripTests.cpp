// What is saved and restored as users meet it: every state and preset file the program accepts is
// saved back in a form it accepts again, with the same values; a preset save that fails says so and
// leaves the old file exactly as it was.
#include "editor/PresetFiles.h"
#include "engine/DecimalNumber.h"
#include "engine/FactoryPresets.h"
#include "engine/PluginState.h"
#include "support/OversizedStates.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/resource.h>

namespace
{
// param ("morphPos", "70") gives <PARAM id="morphPos" value="70"/>.
juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

// Extra root attributes are appended directly after currentPreset, so each must start with a
// space.
juce::String stateXml (const juce::String& rootAttributes, const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QuorState currentPreset=\"-1\"" + rootAttributes + ">" + children
           + "</QuorState>\r\n";
}

// repeated (3, f) concatenates f (0), f (1) and f (2).
juce::String repeated (int count, const std::function<juce::String (int)>& item)
{
    juce::String text;

    for (int i = 0; i < count; ++i)
        text << item (i);

    return text;
}

juce::StringArray parameterIds (QuorAudioProcessor& processor)
{
    juce::StringArray ids;

    for (auto* parameter : processor.getParameters())
        ids.add (dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID);

    return ids;
}

// A std::map keyed by id compares equal regardless of parameter order and prints sorted.
std::map<juce::String, float> parameterValues (QuorAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (const auto& id : parameterIds (processor))
        values[id] = parameterValue (processor, id);

    return values;
}

// The parameters whose value differs, with both values to nine digits: empty when none does.
juce::String changedValues (const std::map<juce::String, float>& before, const std::map<juce::String, float>& after)
{
    juce::String changes;

    for (const auto& [id, value] : before)
        if (after.at (id) != value)
            changes << id << " " << juce::String (value, 9) << " -> " << juce::String (after.at (id), 9) << "; ";

    return changes;
}

// A processor whose morph and sweep time differ from anything the cases write.
std::unique_ptr<QuorAudioProcessor> makeStartingProcessor()
{
    auto processor = makeProcessor();
    // These values differ from every value the cases write. A case that expects 25 or 45 therefore
    // shows that the input left the live value untouched.
    setParameterValue (*processor, "morphPos", 25.0f);
    setParameterValue (*processor, "morphDurFree", 45.0f);
    return processor;
}

// Creates a fresh folder under the temporary directory and removes it with everything inside when
// the object goes out of scope. numEntries counts files and folders recursively, so it catches
// anything a failed save leaves behind.
class TemporaryFolder
{
public:
    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    int numEntries() const { return folder.findChildFiles (juce::File::findFilesAndDirectories, true).size(); }

private:
    // getNonexistentChildFile picks a name not yet taken, so concurrent test runs get separate
    // folders.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quor-save", {});
};

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // The load's result is ignored. A folder or missing path still yields a block, so it can be
    // compared before and after a failed save.
    file.loadFileAsData (bytes);
    return bytes;
}

// The restored values, then the program's own saves of them: each is accepted again (also by a
// fresh processor), restoring it gives the same values, and saving again gives the same bytes.
void expectSavedBackAsRestored (QuorAudioProcessor& restored, const TemporaryFolder& folder, const juce::String& name)
{
    const auto values = parameterValues (restored);

    const auto state = saveState (restored);
    // A failing ASSERT returns from this helper only, so the calling test records the failure and
    // goes on with the next case.
    ASSERT_NE (readStateXml (state.getData(), (int) state.getSize()), nullptr) << name << ": its state save is refused";
    restoreState (restored, state);
    EXPECT_EQ (parameterValues (restored), values) << name;
    // Saving a restored state must reproduce the same bytes, not just the same values.
    EXPECT_EQ (saveState (restored), state) << name;

    const auto preset = folder.file ("saved-back.quor");
    ASSERT_TRUE (writePresetFile (restored.valueTreeState, preset)) << name;
    // A new processor must accept the preset too, not only the instance that wrote it.
    ASSERT_TRUE (readPresetFile (makeProcessor()->valueTreeState, preset)) << name << ": its preset save is refused";
    ASSERT_TRUE (readPresetFile (restored.valueTreeState, preset)) << name;
    EXPECT_EQ (parameterValues (restored), values) << name;

    const auto again = folder.file ("saved-again.quor");
    ASSERT_TRUE (writePresetFile (restored.valueTreeState, again)) << name;
    // Two writes of unchanged values must give byte-identical preset files.
    EXPECT_EQ (bytesOf (again), bytesOf (preset)) << name;
}
} // namespace

TEST (SaveAndRestore, WhatIsAcceptedIsSavedBackAcceptedWithTheSameValues)
{
    auto reference = makeProcessor();
    const auto ids = parameterIds (*reference);
    // Sets every parameter to "1"; the 64-root-attributes case relies on this to expect morphPos
    // at 1.
    const auto allParams = repeated (ids.size(), [&] (int i) { return param (ids[i], "1"); });

    struct Case
    {
        const char* name;
        juce::String xml;
        std::map<juce::String, float> expected;
    };

    // "nan", "abc" and "x" cannot be read, so morphPos keeps its starting 25. A later unreadable
    // duplicate does not replace an earlier readable 50. Exponents past the int range overflow and
    // keep 25 and 45, while tiny ones read as zero. In the 1,024-element case, 1,000 Foreign
    // elements, 23 PARAMs and the root make 1,024. morphPos ends at 0, not 25, so a parameter left
    // out of the input does not keep its live value. A valueless PARAM with 63 unknown attributes
    // carries 64 attributes and keeps no starting value either.
    const Case cases[] = {
        { "duplicate entries: the last wins",
          stateXml ({}, param ("morphDurFree", "30") + param ("morphDurFree", "60") + param ("morphPos", "70")),
          { { "morphDurFree", 60.0f }, { "morphPos", 70.0f } } },
        { "duplicates around values that are no number",
          stateXml ({}, param ("morphPos", "nan") + param ("morphPos", "abc") + param ("morphDurFree", "50") + param ("morphDurFree", "x")),
          { { "morphPos", 25.0f }, { "morphDurFree", 50.0f } } },
        { "an exponent past the int range keeps the value",
          stateXml ({}, param ("morphPos", "5e4294967297") + param ("morphDurFree", "1e4294967296")),
          { { "morphPos", 25.0f }, { "morphDurFree", 45.0f } } },
        { "a tiny exponent past the int range is zero",
          stateXml ({}, param ("morphPos", "5e-4294967297") + param ("transpose", "-5e-4294967297")),
          { { "morphPos", 0.0f }, { "transpose", 0.0f } } },
        { "64 root attributes, 63 of them unknown",
          stateXml (repeated (63, [] (int i) { return " f" + juce::String (i) + "=\"0\""; }), allParams),
          { { "morphPos", 1.0f } } },
        { "1,024 elements, most of them unknown, few parameters",
          stateXml ({}, repeated (1000, [] (int) { return juce::String ("<Foreign/>"); }) + repeated (23, [&] (int i) { return param (ids[i], "1"); })),
          { { ids[0], 1.0f }, { "morphPos", 0.0f } } },
        { "4,096 attributes",
          oversizedStateXml (*reference, 64, 1008, {}, 2),
          { { "morphPos", 0.0f } } },
        { "entries of 64 attributes, 63 of them unknown, and no value",
          stateXml ({}, repeated (63, [&] (int i) {
              return "<PARAM id=\"" + ids[i] + "\"" + repeated (63, [] (int k) { return " u" + juce::String (k) + "=\"0\""; }) + "/>";
          })),
          { { "morphPos", 0.0f }, { "morphDurFree", 30.0f } } },
        { "a root property that grows when escaped",
          stateXml (" standaloneOutput=\"" + juce::String::repeatedString (">", 300000) + "\"", param ("morphPos", "70")),
          { { "morphPos", 70.0f } } },
    };

    TemporaryFolder folder;

    for (const auto& c : cases)
    {
        // Each case is read once as a plug-in state and once as a preset file, each time into a
        // new processor.
        for (const bool fromPresetFile : { false, true })
        {
            const auto name = juce::String (c.name) + (fromPresetFile ? ", preset file" : ", plug-in state");
            auto processor = makeStartingProcessor();

            if (fromPresetFile)
            {
                const auto file = folder.file ("case.quor");
                ASSERT_TRUE (file.replaceWithText (c.xml));
                ASSERT_TRUE (readPresetFile (processor->valueTreeState, file)) << name;
            }
            else
            {
                const auto block = stateBlockWithXml (c.xml);
                // Checking the raw reader first ensures a block that restoreState quietly ignored
                // cannot pass as restored.
                ASSERT_NE (readStateXml (block.getData(), (int) block.getSize()), nullptr) << name;
                restoreState (*processor, block);
                // The root's currentPreset of -1 must reach the processor on a state restore.
                ASSERT_EQ (processor->currentPreset.load(), -1) << name;
            }

            // Within what the parameter's range can hold (a skewed range holds 60 as 59.99996).
            for (const auto& [id, value] : c.expected)
                EXPECT_NEAR (parameterValue (*processor, id), value, 1e-4f) << name << ": " << id;

            // One entry per parameter, whatever the input held.
            const auto live = processor->valueTreeState.copyState();
            // Duplicates, Foreign elements and missing parameters all come out as exactly one
            // child per parameter.
            EXPECT_EQ (live.getNumChildren(), ids.size()) << name;

            for (const auto& child : live)
                EXPECT_EQ (child.getNumProperties(), 2) << name;

            expectSavedBackAsRestored (*processor, folder, name);
        }
    }
}

// A host reopening a project loads its state into a new instance, and saves it again: if the bytes
// differ it takes the project as changed. Restoring into the instance that saved finds every value
// already in place, so only a new instance shows whether a value comes back as itself: a skewed
// range converts value -> normalised -> value on the way in, and one float step lost there would
// be lost again on every reload.
TEST (SaveAndRestore, ASavedStateLoadedIntoANewInstanceSavesTheSameBytes)
{
    struct Case
    {
        juce::String name;
        std::function<void (QuorAudioProcessor&)> set;
    };

    std::vector<Case> cases;
    const auto& presets = getFactoryPresets();

    for (int i = 0; i < (int) presets.size(); ++i)
        cases.push_back ({ juce::String ("factory preset ") + presets[(size_t) i].name, [&presets, i] (QuorAudioProcessor& p) {
                              applyFactoryPreset (p.valueTreeState, presets[(size_t) i]);
                              // Setting currentPreset makes the root of the saved state record the
                              // preset as well.
                              p.currentPreset = i;
                          } });

    // Every parameter at once: even draws as a host automates (a normalised value), odd ones as
    // typed or written by a preset (a value in the parameter's own units).
    for (int draw = 0; draw < 2000; ++draw)
        cases.push_back ({ "random draw " + juce::String (draw), [draw] (QuorAudioProcessor& p) {
                              // Seeding with draw + 1 gives every draw its own reproducible
                              // sequence.
                              juce::Random random (draw + 1);

                              for (auto* parameter : p.getParameters())
                              {
                                  auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                                  const auto& range = ranged->getNormalisableRange();
                                  const auto plain = range.start + random.nextFloat() * (range.end - range.start);
                                  // On odd draws the plain value goes through convertTo0to1, so it
                                  // crosses the range's skew as a typed or preset value would.
                                  ranged->setValueNotifyingHost (draw % 2 == 0 ? random.nextFloat() : ranged->convertTo0to1 (plain));
                              }
                          } });

    // Round times as people type them.
    for (int s = 1; s <= 600; ++s)
        cases.push_back ({ juce::String (s) + " s", [s] (QuorAudioProcessor& p) {
                              // For s = 1 this sets 1, 0.1 and 0.01. For s = 600 it sets 600, 60
                              // and 6.
                              setParameterValue (p, "morphDurFree", (float) s);
                              setParameterValue (p, "intervalFree", (float) s / 10.0f);
                              setParameterValue (p, "lengthFree", (float) s / 100.0f);
                          } });

    // One source is reused, so each case builds on the values the earlier cases left.
    auto source = makeProcessor();

    for (const auto& c : cases)
    {
        c.set (*source);
        const auto values = parameterValues (*source);

        const auto state = saveState (*source);
        auto loaded = makeProcessor();
        restoreState (*loaded, state);
        // changedValues names each parameter that moved, so a failure shows which parameter lost a
        // float step.
        EXPECT_EQ (changedValues (values, parameterValues (*loaded)), "") << c.name << ", plug-in state";
        EXPECT_EQ (saveState (*loaded), state) << c.name << ", plug-in state";

        // The text a preset file holds, read as the file is.
        const auto presetText = createPresetText (source->valueTreeState);
        auto loadedFromPreset = makeProcessor();
        const auto presetXml = parseXmlSafely (presetText, presetFileXmlLimits);
        ASSERT_NE (presetXml, nullptr) << c.name;
        ASSERT_TRUE (restoreParametersFromXml (loadedFromPreset->valueTreeState, *presetXml)) << c.name;
        EXPECT_EQ (changedValues (values, parameterValues (*loadedFromPreset)), "") << c.name << ", preset file";
        // Compared as text, because the preset text is what gets written to disk.
        EXPECT_EQ (createPresetText (loadedFromPreset->valueTreeState), presetText) << c.name << ", preset file";

        // And the instance that saved, for the record.
        restoreState (*source, state);
        // Restoring into the same instance finds its values already in place, so this check alone
        // would miss a lost step.
        EXPECT_EQ (saveState (*source), state) << c.name << ", same instance";
    }
}

TEST (SaveAndRestore, DecimalTextsReadAsTheNumbersTheyAre)
{
    // Overflow, such as 1e309 or 0.0000000001e400 (which is 1e390), gives no value. Underflow
    // gives zero with the input's sign. 1e-320 must come back as exactly the subnormal the
    // compiler makes of that literal. 35 leading zeros must not disturb the result. Trailing
    // space, hexadecimal and nan are all refused.
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "0.5", 0.5 },
        { "+3", 3.0 },
        { "-12.25e1", -122.5 },
        { "5e4294967297", std::nullopt },
        { "1e4294967296", std::nullopt },
        { "1e309", std::nullopt },
        { "5e-4294967297", 0.0 },
        { "-5e-4294967297", -0.0 },
        { "1e-400", 0.0 },
        { "0.0000000001e-400", 0.0 },
        { "1000000000000e-400", 0.0 },
        { "0.0000000001e400", std::nullopt },
        { "1e-320", 1e-320 },
        { "000000000000000000000000000000000001e-30", 1e-30 },
        { "", std::nullopt },
        { "e5", std::nullopt },
        { "1e", std::nullopt },
        { "1.2.3", std::nullopt },
        { "nan", std::nullopt },
        { "0x10", std::nullopt },
        { "1 ", std::nullopt },
    };

    for (const auto& [text, expected] : cases)
    {
        const auto number = readDecimalNumber (text);
        // Asserting first keeps the dereference below from touching an empty optional.
        ASSERT_EQ (number.has_value(), expected.has_value()) << text;

        if (expected)
        {
            EXPECT_EQ (*number, *expected) << text;
            // -0.0 == 0.0 holds, so only signbit shows that the minus sign of "-5e-4294967297"
            // survived.
            EXPECT_EQ (std::signbit (*number), std::signbit (*expected)) << text;
        }
    }
}

TEST (SaveAndRestore, APresetSaveThatFailsSaysSoAndKeepsWhatWasThere)
{
    TemporaryFolder folder;
    auto fresh = makeProcessor();

    // A larger preset: after a state restore the live tree also carries the root properties.
    auto larger = makeProcessor();
    // Restoring the processor's own save adds the root properties to the live tree. That makes
    // this preset larger than the fresh one written in the first case.
    restoreState (*larger, saveState (*larger));
    // 70 is the value checked after the final, unlimited save.
    setParameterValue (*larger, "morphPos", 70.0f);

    struct Case
    {
        const char* name;
        std::function<juce::File()> prepare; // the target, as it stands before the save
        std::function<bool (const juce::File&)> save;
    };

    const auto saveLarger = [&] (const juce::File& target) { return writePresetFile (larger->valueTreeState, target); };

    const Case cases[] = {
        { "a write cut short at the file-size limit",
          [&] {
              const auto target = folder.file ("short.quor");
              // The fresh preset becomes the old file that the failed save must leave intact.
              EXPECT_TRUE (writePresetFile (fresh->valueTreeState, target));
              return target;
          },
          [&] (const juce::File& target) {
              // Sets the soft file-size limit to the old file's size, so the larger preset cannot
              // be written in full. SIGXFSZ is ignored, so going over the limit fails the write
              // instead of ending the process. The limit and handler are put back before
              // returning, ahead of any assertion.
              struct rlimit before {};
              ::getrlimit (RLIMIT_FSIZE, &before);
              auto limited = before;
              limited.rlim_cur = (rlim_t) target.getSize();
              const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
              ::setrlimit (RLIMIT_FSIZE, &limited);
              const bool saved = saveLarger (target);
              ::setrlimit (RLIMIT_FSIZE, &before);
              std::signal (SIGXFSZ, oldHandler);
              return saved;
          } },
        { "an empty folder named like the preset",
          [&] {
              const auto target = folder.file ("empty-folder.quor");
              // A folder stands where the preset would go, so replacing it must fail and the
              // folder must remain.
              target.createDirectory();
              return target;
          },
          saveLarger },
        { "a folder with a file in it",
          [&] {
              const auto target = folder.file ("folder.quor");
              target.createDirectory();
              // The file inside must survive the failed save.
              target.getChildFile ("inside").replaceWithText ("kept");
              return target;
          },
          saveLarger },
        { "a folder that does not exist",
          [&] { return folder.file ("no/such/folder.quor"); },
          saveLarger },
    };

    for (const auto& c : cases)
    {
        const auto target = c.prepare();
        // Whether the target is a folder is recorded before the save, so the check can tell if the
        // save turned it into a file or removed it.
        const bool wasFolder = target.isDirectory();
        const auto before = bytesOf (target);
        // Counts everything under the temporary folder, so a leftover temporary file or a newly
        // made folder changes the number.
        const auto entriesBefore = folder.numEntries();

        EXPECT_FALSE (c.save (target)) << c.name;
        EXPECT_EQ (target.isDirectory(), wasFolder) << c.name;
        EXPECT_EQ (bytesOf (target), before) << c.name;
        EXPECT_EQ (folder.numEntries(), entriesBefore)
            << c.name << ": a temporary file was left behind";

        // For the file case, the old bytes must not only match but still load as a preset.
        if (! wasFolder && target.existsAsFile())
        {
            auto reader = makeProcessor();
            EXPECT_TRUE (readPresetFile (reader->valueTreeState, target)) << c.name << ": the old preset no longer loads";
        }
    }

    // Without the limit the same save replaces the file.
    const auto target = folder.file ("short.quor");
    // This is the same short.quor whose save failed under the limit; without the limit the larger
    // preset replaces it.
    ASSERT_TRUE (saveLarger (target));
    auto reader = makeProcessor();
    ASSERT_TRUE (readPresetFile (reader->valueTreeState, target));
    EXPECT_EQ (parameterValue (*reader, "morphPos"), 70.0f);
}
