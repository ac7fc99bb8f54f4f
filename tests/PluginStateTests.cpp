/*
 * Tests saving and restoring the processor's state block, a JUCE binary XML block whose QuorState
 * root carries morphCC, standaloneOutput and currentPreset and whose PARAM children hold parameter
 * values. Blocks are built by hand with blockWithBytes, stateText and param. They are restored
 * into a processor from makeDistinctProcessor, whose settings all differ from a fresh one. The
 * saved bytes before and after are then compared, so any change a restore makes shows. The cases
 * cover exact round trips, defaults for missing root properties, strict number parsing, malformed
 * and oversized blocks that must change nothing, the output key by wrapper type and thread, and
 * checks that a save only writes finite PARAM entries.
 */
#include "engine/FactoryPresets.h"
#include "engine/Parameters.h"
#include "engine/PluginState.h"
#include "support/OversizedStates.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <thread>

namespace
{
// A binary state block around the bytes, with the stored length given or the real one.
juce::MemoryBlock blockWithBytes (const std::string& bytes, std::optional<juce::uint32> storedLength = {})
{
    // Lays the block out as the first test checks a save: a 4-byte magic number, a 4-byte text
    // length, the text, then one zero byte. A storedLength lets a header disagree with the text,
    // and the int cast keeps all 32 bits, so 0xffffffff is written as -1.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (storedLength.value_or (static_cast<juce::uint32> (bytes.size()))));
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    // Flushing before the return trims the block to the bytes written, so its size is exactly
    // header, text and terminator.
    out.flush();
    return block;
}

juce::MemoryBlock blockWithText (const juce::String& text, std::optional<juce::uint32> storedLength = {})
{
    return blockWithBytes (text.toStdString(), storedLength);
}

// Attributes and children are pasted in as raw text, so a case can write unusual or malformed XML
// inside an otherwise full document.
juce::String stateText (const juce::String& rootAttributes, const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorState " + rootAttributes + ">" + children + "</QuorState>";
}

// The value is raw text, so non-numbers such as nan or abc can be written.
juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

// A processor whose every setting differs from a fresh one, so a restore that changes anything shows.
std::unique_ptr<QuorAudioProcessor> makeDistinctProcessor()
{
    // morphCC 5 and currentPreset -1 are the values later tests expect to remain when a restore
    // rejects a root property.
    auto processor = makeProcessor();
    setParameterValue (*processor, "morphPos", 25.0f);
    setParameterValue (*processor, "transpose", -7.0f);
    setParameterValue (*processor, "aNote1", 1.0f);
    setParameterValue (*processor, "intervalSync", 2.0f);
    processor->morphCC = 5;
    processor->currentPreset = -1;
    processor->setOutput ("synth:bells");
    return processor;
}

TEST (PluginState, BlockIsJuceBinaryXmlWithTheRootPropertiesInOrder)
{
    auto processor = makeProcessor();
    const auto block = saveState (*processor);
    const auto* bytes = static_cast<const char*> (block.getData());

    // The header and the final zero take 9 bytes, so a larger block holds at least one byte of
    // text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The stored length counts only the text: the size less the 8 header bytes and the terminator.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, static_cast<int> (block.getSize() - 9));
    // The XML is on one line, as the expected start with a space after the declaration shows.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // The root attributes come in this fixed order, holding a fresh processor's values: controller
    // -1, the first instrument and preset 0.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QuorState stateVersion=\"2\" "
                                  "morphCC=\"-1\" standaloneOutput=\"synth\" currentPreset=\"0\">"))
        << text;

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // One child per parameter.
    EXPECT_EQ (xml->getNumChildElements(), numParameters);

    // Saving leaves the live tree without the root properties.
    EXPECT_EQ (processor->valueTreeState.state.getNumProperties(), 0);
}

TEST (PluginState, SaveRestoreBringsBackEverythingAndSavesTheSameBytes)
{
    auto source = makeProcessor();
    juce::Random random (42);

    // The random normalised values are seeded, so a failure repeats.
    for (auto* parameter : source->getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    source->morphCC = 42;
    source->currentPreset = 7;
    source->setOutput ("synth:strings");
    const auto saved = saveState (*source);

    auto restored = makeProcessor();
    restoreState (*restored, saved);

    for (auto* parameter : source->getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
        EXPECT_EQ (parameterValue (*restored, id), parameterValue (*source, id)) << id;
    }

    EXPECT_EQ (restored->morphCC.load(), 42);
    EXPECT_EQ (restored->currentPreset.load(), 7);
    EXPECT_EQ (restored->getOutputId(), "synth:strings");
    // A restore leaves presetLoaded false even though currentPreset becomes 7.
    EXPECT_FALSE (restored->presetLoaded.load());
    // A save after the restore must match the first byte for byte, and a second restore of the
    // same block must change nothing either.
    EXPECT_EQ (saveState (*restored), saved);

    restoreState (*restored, saved);
    EXPECT_EQ (saveState (*restored), saved);
}

TEST (PluginState, MissingRootPropertiesTakeTheirDefaults)
{
    auto processor = makeDistinctProcessor();
    restoreState (*processor, blockWithText (stateText ("morphCC=\"9\" standaloneOutput=\"synth:organ\"",
                                                        param ("morphPos", "80") + param ("transpose", "4"))));

    // No currentPreset: factory preset 0 replaces the restored parameters.
    EXPECT_EQ (processor->currentPreset.load(), 0);
    // The block's 80 and 4 are overwritten, and intervalSync becomes 6 rather than the distinct
    // processor's 2. morphCC and the output are still taken from the root.
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 0.0f);
    EXPECT_EQ (parameterValue (*processor, "transpose"), 0.0f);
    EXPECT_EQ (parameterValue (*processor, "intervalSync"), 6.0f);
    EXPECT_EQ (processor->morphCC.load(), 9);
    EXPECT_EQ (processor->getOutputId(), "synth:organ");

    // With currentPreset present, the block's morphPos applies, while the missing morphCC and
    // standaloneOutput fall back to -1 and the first instrument.
    restoreState (*processor, blockWithText (stateText ("currentPreset=\"3\"", param ("morphPos", "80"))));
    EXPECT_EQ (processor->morphCC.load(), -1);
    EXPECT_EQ (processor->currentPreset.load(), 3);
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 80.0f);
    EXPECT_EQ (processor->getOutputId(), "synth"); // standalone form: the first instrument

    // The plug-in form with no standaloneOutput switches from its built-in pluck to MIDI for the
    // host.
    auto plugin = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    plugin->setOutput ("synth:pluck");
    restoreState (*plugin, blockWithText (stateText ("currentPreset=\"3\"", {})));
    EXPECT_FALSE (plugin->useBuiltInSound.load()); // MIDI to the host
    EXPECT_EQ (plugin->getOutputId(), "");
}

TEST (PluginState, RootPropertiesAreReadAsWholeNumbersInRangeOrKeepTheCurrentValue)
{
    struct Case
    {
        const char* morphCC;
        int expectedMorphCC;
        const char* currentPreset;
        int expectedPreset;
    };

    // The processor starts with controller 5 and no preset (-1).
    constexpr int kept = -100;
    constexpr int lowestInt = std::numeric_limits<int>::min();

    // Accepted forms include surrounding spaces, a plus sign, an exponent and a whole-valued
    // decimal. morphCC must lie in -1..127, while currentPreset takes any int. Fractions, hex,
    // words, empty text, nan and anything beyond the int range are rejected, for example
    // 2147483648, one past the largest int.
    const Case cases[] = {
        { "0", 0, "9", 9 },
        { "127", 127, "-1", -1 },
        { "-1", -1, "42", 42 }, // any preset number is kept: it makes no preset current
        { " +7 ", 7, "1e1", 10 },
        { "3.0", 3, "-3", -3 },
        { "128", kept, "2147483647", std::numeric_limits<int>::max() },
        { "-2", kept, "-2147483648", lowestInt },
        { "-2147483648", kept, "2147483648", kept },
        { "99999999999", kept, "-2147483649", kept },
        { "3.5", kept, "0.5", kept },
        { "abc", kept, "x", kept },
        { "", kept, "0x1", kept },
        { "1e4294967297", kept, "nan", kept },
    };

    for (const auto& c : cases)
    {
        auto processor = makeDistinctProcessor();
        restoreState (*processor, blockWithText (stateText (juce::String ("morphCC=\"") + c.morphCC + "\" currentPreset=\""
                                                                + c.currentPreset + "\"",
                                                            {})));
        // kept marks a rejected value, and the processor must then still hold controller 5 and
        // preset -1.
        EXPECT_EQ (processor->morphCC.load(), c.expectedMorphCC == kept ? 5 : c.expectedMorphCC) << c.morphCC;
        EXPECT_EQ (processor->currentPreset.load(), c.expectedPreset == kept ? -1 : c.expectedPreset) << c.currentPreset;
    }
}

TEST (PluginState, ParameterValuesThatAreNoFiniteNumberAreDropped)
{
    struct Case
    {
        juce::String entries;
        float expectedMorphPos;
    };

    // Text is parsed as strictly as the root numbers and clamped to morphPos's 0..100. Any text
    // that is no finite float leaves morphPos at makeDistinctProcessor's 25. When two entries
    // share an id, the one holding a number wins in either order.
    const Case cases[] = {
        { param ("morphPos", "50"), 50.0f },
        { param ("morphPos", " 50.5 "), 50.5f },
        { param ("morphPos", "5e1"), 50.0f },
        { param ("morphPos", "150"), 100.0f }, // out of range: clamped
        { param ("morphPos", "-5"), 0.0f },
        { {}, 0.0f }, // a missing entry or value resets to the default, as JUCE does
        { "<PARAM id=\"morphPos\"/>", 0.0f },
        { param ("morphPos", "nan"), 25.0f },
        { param ("morphPos", "NaN"), 25.0f },
        { param ("morphPos", "inf"), 25.0f },
        { param ("morphPos", "-inf"), 25.0f },
        { param ("morphPos", "1e999"), 25.0f },
        { param ("morphPos", "1e39"), 25.0f }, // finite, but no float
        { param ("morphPos", "-3.5e38"), 25.0f },
        { param ("morphPos", "abc"), 25.0f },
        { param ("morphPos", "5abc"), 25.0f },
        { param ("morphPos", ""), 25.0f },
        { param ("morphPos", "50") + param ("morphPos", "nan"), 50.0f },
        { param ("morphPos", "nan") + param ("morphPos", "50"), 50.0f },
    };

    for (const auto& c : cases)
    {
        auto processor = makeDistinctProcessor();
        // Each case also carries a valid transpose entry, a PARAM for an unknown id, an element of
        // another tag and an unknown root attribute, and none of these may stop the restore.
        const auto others = param ("transpose", "3") + param ("bogus", "nan") + "<Other x=\"1\"/>";
        restoreState (*processor, blockWithText (stateText ("currentPreset=\"-1\" extra=\"1\"", c.entries + others)));

        EXPECT_EQ (parameterValue (*processor, "morphPos"), c.expectedMorphPos) << c.entries;
        EXPECT_EQ (parameterValue (*processor, "transpose"), 3.0f) << c.entries; // the rest still applies
        // The raw value behind morphPos must also be finite, not only the value parameterValue
        // reports.
        EXPECT_TRUE (std::isfinite (processor->morphPosParam->load()));
    }

    auto processor = makeProcessor();
    // Choice and toggle values are clamped and snapped too: intervalSync 99 becomes the last note
    // value and freeze 0.7 becomes on.
    restoreState (*processor, blockWithText (stateText ("currentPreset=\"-1\"", param ("intervalSync", "99") + param ("freeze", "0.7"))));
    EXPECT_EQ (parameterValue (*processor, "intervalSync"), static_cast<float> (noteValueNames.size() - 1));
    EXPECT_EQ (parameterValue (*processor, "freeze"), 1.0f);
}

TEST (PluginState, BlocksThatAreNoStateChangeNothing)
{
    const auto valid = saveState (*makeProcessor());
    const auto goodChildren = param ("morphPos", "50");

    // Flipping one bit of the first byte breaks only the magic number and leaves the rest valid.
    juce::MemoryBlock wrongMagic (valid);
    static_cast<char*> (wrongMagic.getData())[0] ^= 1;

    // Seeded, so the random blocks are the same on every run.
    juce::Random random (7);
    const auto randomBlock = [&random] (size_t size)
    {
        juce::MemoryBlock block (size);
        random.fillBitsRandomly (block.getData(), block.getSize());
        return block;
    };

    // 200,000 unclosed nested elements, which must be turned down with no change to the state.
    std::string deep = "<QuorState currentPreset=\"3\">";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";

    // Each attribute value holds "</", which must not be taken as a closing tag while the nesting
    // is counted.
    std::string quotedDeep = "<QuorState currentPreset=\"3\">";
    for (int i = 0; i < 50000; ++i)
        quotedDeep += "<a x=\"</\">";

    // One text has a UTF-8 lead byte followed by a byte that cannot continue it, and the other
    // ends on a lead byte.
    const auto invalidUtf8 = blockWithBytes ("<QuorState currentPreset=\"3\" x=\"\xf0\x28\">" + goodChildren.toStdString() + "</QuorState>");
    const auto leadByteAtEnd = blockWithBytes ("<QuorState currentPreset=\"3\">" + goodChildren.toStdString() + "</QuorState>\xf0");

    // The stored-length cases wrap a full valid text in a header of 0, of 0xffffffff, of the
    // lowest int, or of 20 bytes. The two entity cases check that neither a document type
    // definition nor an entity reference can bring in a PARAM entry.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", {} },
        { "header only", juce::MemoryBlock (valid.getData(), 8) },
        { "one byte of text", juce::MemoryBlock (valid.getData(), 9) },
        { "truncated", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "random small", randomBlock (5) },
        { "random", randomBlock (4000) },
        { "wrong magic", wrongMagic },
        { "stored length 0", blockWithText (stateText ("currentPreset=\"3\"", goodChildren), 0u) },
        { "stored length -1", blockWithText (stateText ("currentPreset=\"3\"", goodChildren), 0xffffffffu) },
        { "stored length min int", blockWithText (stateText ("currentPreset=\"3\"", goodChildren), 0x80000000u) },
        { "stored length cuts the text", blockWithText (stateText ("currentPreset=\"3\"", goodChildren), 20u) },
        { "not xml", blockWithText ("hello, world") },
        { "another root", blockWithText ("<PluginState currentPreset=\"3\">" + goodChildren + "</PluginState>") },
        { "unclosed", blockWithText ("<QuorState currentPreset=\"3\">" + goodChildren) },
        { "nested too deep", blockWithBytes (deep) },
        { "nested too deep behind quotes", blockWithBytes (quotedDeep) },
        { "document type with entities",
          blockWithText ("<!DOCTYPE QuorState [<!ENTITY e \"<PARAM id='morphPos' value='50'/>\">]>"
                         "<QuorState currentPreset=\"3\">&e;</QuorState>") },
        { "entity name that is xml", blockWithText ("<QuorState currentPreset=\"3\">&<PARAM id=\"morphPos\" value=\"50\"/>;</QuorState>") },
        { "invalid utf-8", invalidUtf8 },
        { "utf-8 lead byte at the end", leadByteAtEnd },
        // Found by the fuzzer: it kept JUCE's parser looping for ever.
        { "processing instruction followed by text inside the root",
          blockWithText (stateText ("currentPreset=\"3\"", "<?xml version=\"1.0\"?>\" value=\"1.0\"/>" + goodChildren)) },
    };

    for (const auto& [name, block] : cases)
    {
        auto processor = makeDistinctProcessor();
        const auto before = saveState (*processor);
        restoreState (*processor, block);
        // Comparing whole saved blocks covers every parameter and root property at once.
        EXPECT_EQ (saveState (*processor), before) << name;
        EXPECT_EQ (processor->getOutputId(), "synth:bells") << name;
    }

    auto processor = makeDistinctProcessor();
    const auto before = saveState (*processor);
    // A null pointer and a negative size must be ignored in the same way.
    processor->setStateInformation (nullptr, 0);
    processor->setStateInformation (valid.getData(), -5);
    EXPECT_EQ (saveState (*processor), before);
}

// A state padded with a comment to the given length of text.
juce::String stateTextOfLength (int length)
{
    // The comment body is padded with x, so the text is exactly length single-byte characters;
    // length must be at least the fixed start and end together.
    const auto start = "<QuorState currentPreset=\"3\">" + param ("morphPos", "50") + "<!--";
    const juce::String end ("--></QuorState>");
    return start + juce::String::repeatedString ("x", length - start.length() - end.length()) + end;
}

TEST (PluginState, AcceptedVariantsOfTheBlock)
{
    // Accepted variants: exactly 1 MiB of text, a root name in other letter case, a stored length
    // larger than the block (the text present is read), and comments, CDATA, text and character
    // entities around the entries.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "1 MiB of text", blockWithText (stateTextOfLength (1024 * 1024)) },
        { "root in other case", blockWithText ("<quorstate currentPreset=\"3\">" + param ("morphPos", "50") + "</quorstate>") },
        { "stored length beyond the block", blockWithText (stateText ("currentPreset=\"3\"", param ("morphPos", "50")), 100000u) },
        { "comments, text and entities",
          blockWithText ("<!-- saved --><QuorState currentPreset=\"3\" note=\"a &amp; b &#65;\">text<![CDATA[x]]>"
                         + param ("morphPos", "50") + "</QuorState>") },
    };

    for (const auto& [name, block] : cases)
    {
        auto processor = makeDistinctProcessor();
        restoreState (*processor, block);
        EXPECT_EQ (processor->currentPreset.load(), 3) << name;
        EXPECT_EQ (parameterValue (*processor, "morphPos"), 50.0f) << name;
        // The live tree is typed QuorState whatever letter case the block's root used.
        EXPECT_EQ (processor->valueTreeState.state.getType().toString(), "QuorState") << name;
    }
}

TEST (PluginState, OutputKeyOfTheState)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        const char* key;
        bool builtIn;
        const char* outputId;
    };

    // In both forms a known instrument key turns the built-in sound on. Any other key, including
    // an empty one, gives MIDI output and an empty output id, because no device opens here.
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_Undefined, "synth:organ", true, "synth:organ" },
        { juce::AudioProcessor::wrapperType_Undefined, "no-such-device", false, "" },
        { juce::AudioProcessor::wrapperType_Undefined, "", false, "" },
        { juce::AudioProcessor::wrapperType_VST3, "synth:organ", true, "synth:organ" },
        { juce::AudioProcessor::wrapperType_VST3, "no-such-device", false, "" },
    };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor (c.type);
        restoreState (*processor, blockWithText (stateText (juce::String ("currentPreset=\"0\" standaloneOutput=\"") + c.key + "\"", {})));
        EXPECT_EQ (processor->useBuiltInSound.load(), c.builtIn) << c.key;
        EXPECT_EQ (processor->getOutputId(), c.outputId) << c.key;
    }
}

TEST (PluginState, RestoreOffTheMessageThreadKeepsTheStandaloneOutput)
{
    const auto block = blockWithText (stateText ("currentPreset=\"2\" standaloneOutput=\"synth:organ\"", param ("morphPos", "50")));

    auto processor = makeDistinctProcessor();
    // Restored on another thread, the standalone form takes the preset and parameters but keeps
    // its output, synth:bells, instead of the block's synth:organ.
    std::thread ([&] { restoreState (*processor, block); }).join();

    EXPECT_EQ (processor->currentPreset.load(), 2);
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 50.0f);
    EXPECT_EQ (processor->getOutputId(), "synth:bells");

    // A plug-in opens no devices, so its hosts may restore the instrument from any thread.
    auto plugin = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    std::thread ([&] { restoreState (*plugin, block); }).join();
    EXPECT_EQ (plugin->getOutputId(), "synth:organ");
}

TEST (PluginState, PresetTreesRestoreOnlyTheParameters)
{
    auto processor = makeDistinctProcessor();
    auto xml = juce::parseXML (stateText ("currentPreset=\"3\" morphCC=\"1\"", param ("morphPos", "70")));

    // Only PARAM values are applied; the root's currentPreset and morphCC are ignored, so the
    // processor keeps -1 and 5.
    ASSERT_TRUE (restoreParametersFromXml (processor->valueTreeState, *xml));
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 70.0f);
    EXPECT_EQ (processor->currentPreset.load(), -1);
    EXPECT_EQ (processor->morphCC.load(), 5);

    // A root of another type or an empty tree is refused and leaves morphPos at 70.
    EXPECT_FALSE (restoreParametersFromXml (processor->valueTreeState, *juce::parseXML ("<Other/>")));
    EXPECT_FALSE (restoreParametersFromTree (processor->valueTreeState, {}));
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 70.0f);
}

std::vector<juce::String> parameterIds (QuorAudioProcessor& processor)
{
    // Every parameter's identifier in host order; the layout tests show each parameter is a
    // RangedAudioParameter.
    std::vector<juce::String> ids;

    for (auto* parameter : processor.getParameters())
        ids.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID);

    return ids;
}

float defaultValue (QuorAudioProcessor& processor, const juce::String& id)
{
    // The layout default as a plain value, which a parameter returns to when a restore holds no
    // valid entry for it.
    auto* parameter = processor.valueTreeState.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

// What a save writes: every child naming a parameter is a PARAM entry with a finite number, and
// saving what was restored gives the same bytes again.
void expectOnlyFiniteParamEntries (QuorAudioProcessor& processor, const juce::String& name)
{
    const auto saved = saveState (processor);
    const auto xml = readStateXml (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr) << name;

    for (auto* child : xml->getChildIterator())
    {
        const auto text = child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

        // A child of another tag is allowed only if its id names no parameter.
        if (child->getTagName() != "PARAM")
        {
            EXPECT_EQ (processor.valueTreeState.getParameter (child->getStringAttribute ("id")), nullptr) << name << ": " << text;
            continue;
        }

        const auto value = child->getStringAttribute ("value");
        // Only digits, signs, a point and e may appear, and the text must parse as finite, which
        // excludes nan and inf.
        EXPECT_TRUE (value.containsOnly ("0123456789.-+e") && std::isfinite (value.getDoubleValue())) << name << ": " << text;
    }

    // Restoring what was saved and saving again must give the same bytes.
    restoreState (processor, saved);
    EXPECT_EQ (saveState (processor), saved) << name;
}

TEST (PluginState, OnlyParamEntriesSetParameters)
{
    struct Case
    {
        const char* name;
        juce::String children;
        const char* id;
        float expected; // the default when no PARAM entry sets the parameter
    };

    // Elements of another tag never set a parameter, even with a valid number, and a PARAM nested
    // inside one is not read. Where no top-level PARAM names the parameter, the expected value is
    // its default.
    const Case cases[] = {
        { "NaN in another element", "<X id=\"morphPos\" value=\"nan\"/>", "morphPos", 0.0f },
        { "text in another element", "<X id=\"internalTempo\" value=\"abc\"/>", "internalTempo", 120.0f },
        { "a number in another element", "<X id=\"transpose\" value=\"5\"/>", "transpose", 0.0f },
        { "another element before a PARAM", "<X id=\"morphPos\" value=\"90\"/>" + param ("morphPos", "50"), "morphPos", 50.0f },
        { "another element after a PARAM", param ("morphPos", "50") + "<X id=\"morphPos\" value=\"nan\"/>", "morphPos", 50.0f },
        { "a PARAM nested in another element", "<X><PARAM id=\"morphPos\" value=\"90\"/></X>", "morphPos", 0.0f },
    };

    for (const auto& c : cases)
    {
        auto processor = makeDistinctProcessor();
        // internalTempo starts at 150, away from its default of 120, so a reset to the default
        // shows.
        setParameterValue (*processor, "internalTempo", 150.0f);
        restoreState (*processor, blockWithText (stateText ("currentPreset=\"-1\"", c.children)));

        EXPECT_EQ (parameterValue (*processor, c.id), c.expected) << c.name;
        expectOnlyFiniteParamEntries (*processor, c.name);
    }

    // Every parameter named by elements of other types with NaN and with text: none is reached.
    auto processor = makeDistinctProcessor();
    juce::String children;

    // Two foreign elements per parameter, one holding nan and one holding text, followed by one
    // real PARAM for transpose.
    for (const auto& id : parameterIds (*processor))
        children << "<X id=\"" << id << "\" value=\"nan\"/><Y id=\"" << id << "\" value=\"abc\"/>";

    restoreState (*processor, blockWithText (stateText ("currentPreset=\"-1\"", children + param ("transpose", "3"))));

    for (const auto& id : parameterIds (*processor))
        EXPECT_EQ (parameterValue (*processor, id), id == "transpose" ? 3.0f : defaultValue (*processor, id)) << id;

    expectOnlyFiniteParamEntries (*processor, "every parameter");
}

// Found by the fuzzer: the NaN of a child of another type reached morphPos and, at the next save,
// juce::serialiseDouble.
TEST (PluginState, FuzzerFoundNaNInAnotherElementIsNeverSaved)
{
    // A child that is itself named QuorState, carrying morphPos and nan, must not be read as a
    // parameter entry.
    const auto block = blockWithText ("<QuorState currentPreset=\"0\"><QuorState id=\"morphPos\" value=\"nan\"/>"
                                      "<PARAM id=\"autoSweep\" value=\"1\"/></QuorState>");
    auto processor = makeProcessor();
    restoreState (*processor, block);

    EXPECT_TRUE (std::isfinite (processor->morphPosParam->load()));
    expectOnlyFiniteParamEntries (*processor, "fuzzer input");
}

TEST (PluginState, OversizedStatesAreRefusedAndTheLargestReadOneApplies)
{
    auto source = makeProcessor();
    // Each refused state breaks one limit: more than 64 root attributes, more than 4,096
    // attributes in all, too many entries even under 1 MiB, or more than 1 MiB of text. The last
    // case adds one attribute to the largest accepted state, making 4,097.
    const std::pair<const char*, juce::String> refused[] = {
        { "40,000 root attributes", oversizedStateXml (*source, 40000, 1) },
        { "100,000 entries", oversizedStateXml (*source, 2, 100000) },
        { "25,000 entries in under 1 MiB", oversizedStateXml (*source, 2, 25000) },
        { "1 MiB and one byte", stateTextOfLength (1024 * 1024 + 1) },
        { "65 root attributes", oversizedStateXml (*source, 65, 1) },
        { "4,097 attributes", oversizedStateXml (*source, 64, 1008, {}, 2).replace ("e0_0=\"0\"", "e0_0=\"0\" f=\"0\"") },
    };

    for (const auto& [name, xml] : refused)
    {
        auto processor = makeDistinctProcessor();
        const auto before = saveState (*processor);
        restoreState (*processor, stateBlockWithXml (xml));
        // A refused state must change nothing, not even the parameters its valid entries name.
        EXPECT_EQ (saveState (*processor), before) << name;
    }

    // 64 root attributes and 1008 entries of 4 attributes: 4,096 in all. The entries of every second
    // parameter are all NaN, so those keep their values; the others take their defaults.
    auto processor = makeProcessor();

    // Moves each parameter to the far end of its normalised range from where it started, so kept
    // values and defaults can be told apart.
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);

    std::map<juce::String, float> before;
    for (const auto& id : parameterIds (*processor))
        before[id] = parameterValue (*processor, id);

    restoreState (*processor, stateBlockWithXml (oversizedStateXml (*source, 64, 1008, "nan", 2)));

    const auto ids = parameterIds (*processor);
    // Odd host indices are the parameters whose entries were all NaN.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ (parameterValue (*processor, ids[i]), i % 2 == 1 ? before[ids[i]] : defaultValue (*processor, ids[i])) << ids[i];

    EXPECT_EQ (processor->currentPreset.load(), -1);
    // Unknown root attributes are not kept: the next save must stay within the limits.
    EXPECT_FALSE (processor->valueTreeState.state.hasProperty ("r61"));
}
} // namespace
