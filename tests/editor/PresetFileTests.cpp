/*
 * Tests that writePresetFile and readPresetFile carry a processor's parameters through a file and
 * refuse anything that is not a preset. Each test builds processors with makeProcessor, writes a
 * file or hand-written XML into its own temporary folder, and compares parameter snapshots taken
 * before and after a read. Together the tests fix the file format: UTF-8 XML with CRLF line ends
 * and a QuorState root carrying stateVersion. They also show that a read changes only parameters.
 * Past the limits on size, nesting depth, entry count and file kind, a read returns false and
 * leaves every parameter as it was.
 */
#include "editor/PresetFiles.h"
#include "support/OversizedStates.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Collects each parameter's normalised value in getParameters() order, so two snapshots compare
// equal only when every parameter matches position by position.
std::vector<float> parameterSnapshot (QuorAudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// Moves every parameter to the end of its range away from where it is.
void moveEveryParameter (QuorAudioProcessor& processor)
{
    // A value of exactly 0.5 goes to 0. setValueNotifyingHost takes a normalised value, so the
    // same step works for every kind of parameter.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
}

// Builds one PARAM element as text: param ("morphPos", "50") gives <PARAM id="morphPos"
// value="50"/>. Neither argument is escaped.
juce::String param (const char* id, const char* value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

class PresetFiles : public ::testing::Test
{
protected:
    // The result of replaceWithText is not checked, so a failed write shows up later as a failed
    // or refused read.
    juce::File fileWithText (const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // Supplies a unique path that does not exist yet. It must be declared before folder, because
    // members are initialised in declaration order.
    juce::TemporaryFile temporaryFolder;
    juce::File folder = [this]
    {
        temporaryFolder.getFile().createDirectory();
        return temporaryFolder.getFile();
    }();

    // The body runs before temporaryFolder is destroyed, so everything a test put in the folder,
    // links and pipes included, is removed while the path is still held.
    ~PresetFiles() override { folder.deleteRecursively(); }
};
} // namespace

TEST_F (PresetFiles, SavingThenLoadingRestoresAllParameters)
{
    auto source = makeProcessor();
    moveEveryParameter (*source);
    const auto saved = parameterSnapshot (*source);
    // The format test below also expects 64 PARAM children, so a change in the parameter count
    // touches both tests.
    ASSERT_EQ (saved.size(), 64u);

    const auto file = folder.getChildFile ("all.quor");
    ASSERT_TRUE (writePresetFile (source->valueTreeState, file));

    auto target = makeProcessor();
    // Without this guard a fresh processor that already matched the saved values would make the
    // read prove nothing.
    ASSERT_NE (parameterSnapshot (*target), saved);
    EXPECT_TRUE (readPresetFile (target->valueTreeState, file));
    EXPECT_EQ (parameterSnapshot (*target), saved);

    // The loader does not look at the extension.
    ASSERT_TRUE (file.copyFileTo (folder.getChildFile ("all.xml")));
    auto third = makeProcessor();
    EXPECT_TRUE (readPresetFile (third->valueTreeState, folder.getChildFile ("all.xml")));
    EXPECT_EQ (parameterSnapshot (*third), saved);
}

TEST_F (PresetFiles, FileIsUtf8XmlWithCrLfAndOnlyStateVersionOnAFreshProcessor)
{
    auto processor = makeProcessor();
    const auto file = folder.getChildFile ("fresh"); // saved under exactly the name given
    ASSERT_TRUE (writePresetFile (processor->valueTreeState, file));
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();

    const juce::String firstLine ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    // Makes sure the file has at least as many bytes as the comparison below reads.
    ASSERT_GT (size, firstLine.length());
    EXPECT_EQ (juce::String (data, (size_t) firstLine.length()), firstLine); // no byte-order mark
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (data, (int) size));

    // Every LF must follow a CR, and every CR must come before an LF, so line ends are CRLF
    // throughout with none bare or mixed.
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
        {
            EXPECT_TRUE (i > 0 && data[i - 1] == '\r') << "bare LF at " << i;
        }
        else if (data[i] == '\r')
        {
            EXPECT_TRUE (i + 1 < size && data[i + 1] == '\n') << "bare CR at " << i;
        }
    }

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "QuorState");
    // A fresh processor's tree has no root properties, so stateVersion, which the check at the end
    // shows is added only to the written file, is the one attribute.
    ASSERT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getAttributeName (0), "stateVersion");
    EXPECT_EQ (xml->getAttributeValue (0), "2");
    EXPECT_EQ (xml->getNumChildElements(), 64);

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_TRUE (child->hasAttribute ("id") && child->hasAttribute ("value"));
    }

    // The live tree is not changed by saving.
    EXPECT_FALSE (processor->valueTreeState.state.hasProperty ("stateVersion"));
}

TEST_F (PresetFiles, AfterAStateRestoreTheFileCarriesTheRestoredRootProperties)
{
    auto processor = makeProcessor();
    processor->morphCC = 5;
    processor->currentPreset = 3;
    const auto state = saveState (*processor);

    auto restored = makeProcessor();
    restoreState (*restored, state);
    restored->morphCC = 9;
    restored->currentPreset = 1;

    const auto file = folder.getChildFile ("restored.quor");
    ASSERT_TRUE (writePresetFile (restored->valueTreeState, file));
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);

    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));

    // The order is fixed: stateVersion first, then the restored root properties in the order
    // shown.
    EXPECT_EQ (names, juce::StringArray ({ "stateVersion", "morphCC", "standaloneOutput", "currentPreset" }));
    // The expected values are those of the restored state, 5 and 3, not the 9 and 1 set
    // afterwards. The file takes root properties from the tree, which those assignments do not
    // change.
    EXPECT_EQ (xml->getIntAttribute ("morphCC"), 5);
    EXPECT_EQ (xml->getIntAttribute ("currentPreset"), 3);
    // Comes from the first processor's state, where no output was ever set.
    EXPECT_EQ (xml->getStringAttribute ("standaloneOutput"), "synth");
}

TEST_F (PresetFiles, LoadingSetsParametersAndNothingElse)
{
    auto processor = makeProcessor();
    processor->setOutput ("synth:bells");
    processor->morphCC = 7;
    processor->currentPreset = 4;

    const auto file = fileWithText ("other.quor",
        "<QuorState stateVersion=\"1\" morphCC=\"1\" currentPreset=\"2\" standaloneOutput=\"synth:organ\">"
        + param ("morphPos", "50") + "</QuorState>");

    // The file's root attributes, its stateVersion of 1 included, are all ignored. Only its PARAM
    // entry takes effect, and presetLoaded stays false.
    EXPECT_TRUE (readPresetFile (processor->valueTreeState, file));
    // parameterValue works in the parameter's own units, so 50 here is the value written in the
    // file.
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 50.0f);
    EXPECT_EQ (processor->morphCC.load(), 7);
    EXPECT_EQ (processor->currentPreset.load(), 4);
    EXPECT_EQ (processor->getOutputId(), "synth:bells");
    EXPECT_FALSE (processor->presetLoaded.load());
}

TEST_F (PresetFiles, RootInOtherCaseLoadsAndTheTreeStaysQuorState)
{
    auto processor = makeProcessor();
    // The root tag is matched regardless of case, yet the live tree keeps its QuorState type, so
    // the next save writes QuorState again.
    const auto file = fileWithText ("lower.quor", "<quorSTATE>" + param ("morphPos", "50") + "</quorSTATE>");

    EXPECT_TRUE (readPresetFile (processor->valueTreeState, file));
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 50.0f);
    EXPECT_EQ (processor->valueTreeState.state.getType().toString(), "QuorState");

    const auto again = folder.getChildFile ("again.quor");
    ASSERT_TRUE (writePresetFile (processor->valueTreeState, again));
    EXPECT_EQ (juce::parseXML (again)->getTagName(), "QuorState");
}

TEST_F (PresetFiles, ValuesThatAreNoFiniteNumberAreDropped)
{
    auto processor = makeProcessor();
    setParameterValue (*processor, "aVelMin", 60.0f);
    setParameterValue (*processor, "transpose", 3.0f);
    setParameterValue (*processor, "synthVol", 0.5f);

    // "-1e999" overflows to minus infinity. Each non-finite value leaves its parameter as it was,
    // while the finite morphPos entry in the same file still loads: one bad value does not refuse
    // the file.
    const auto file = fileWithText ("nan.quor", "<QuorState>" + param ("aVelMin", "nan") + param ("transpose", "inf")
                                                    + param ("synthVol", "-1e999") + param ("morphPos", "50")
                                                    + "</QuorState>");

    EXPECT_TRUE (readPresetFile (processor->valueTreeState, file));
    EXPECT_EQ (parameterValue (*processor, "aVelMin"), 60.0f);
    EXPECT_EQ (parameterValue (*processor, "transpose"), 3.0f);
    EXPECT_EQ (parameterValue (*processor, "synthVol"), 0.5f);
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 50.0f);
}

TEST_F (PresetFiles, FilesThatAreNoPresetChangeNothing)
{
    // Wraps depth - 1 levels of <a> inside the root, so the document is depth elements deep
    // counting the root. nested (64) loads and nested (65) is refused.
    const auto nested = [] (int depth)
    {
        return "<QuorState>" + param ("morphPos", "50") + juce::String::repeatedString ("<a>", depth - 1)
               + juce::String::repeatedString ("</a>", depth - 1) + "</QuorState>";
    };

    // Has no closing tag, so on its own it is broken XML.
    const auto valid = "<QuorState>" + param ("morphPos", "50");
    // Padding of maxPresetFileBytes characters pushes a file past the byte limit while its content
    // stays a valid preset, so that refusal comes from size alone.
    const auto padding = "<!--" + juce::String::repeatedString ("x", (int) maxPresetFileBytes) + "-->";

    folder.getChildFile ("folder.quor").createDirectory();

    // The document type case declares an entity whose value refers to itself. The file must be
    // refused rather than expanded.
    const std::pair<const char*, juce::File> cases[] = {
        { "missing", folder.getChildFile ("missing.quor") },
        { "folder", folder.getChildFile ("folder.quor") },
        { "empty", fileWithText ("empty.quor", "") },
        { "not XML", fileWithText ("text.quor", "morphPos = 50") },
        { "broken XML", fileWithText ("broken.quor", valid) },
        { "other root", fileWithText ("other.quor", "<OtherState>" + param ("morphPos", "50") + "</OtherState>") },
        { "oversized", fileWithText ("big.quor", valid + padding + "</QuorState>") },
        { "deeply nested", fileWithText ("deep.quor", nested (100000)) },
        { "nested 65 deep", fileWithText ("deep65.quor", nested (65)) },
        { "document type", fileWithText ("dtd.quor", "<!DOCTYPE QuorState [<!ENTITY e \"<a>&e;</a>\">]><QuorState>&e;"
                                                     + param ("morphPos", "50") + "</QuorState>") },
    };

    // Each case runs on a fresh processor and must fail with every parameter unchanged and the
    // tree still QuorState, so a refused read leaves nothing half applied.
    for (const auto& [name, file] : cases)
    {
        auto processor = makeProcessor();
        const auto before = parameterSnapshot (*processor);
        EXPECT_FALSE (readPresetFile (processor->valueTreeState, file)) << name;
        EXPECT_EQ (parameterSnapshot (*processor), before) << name;
        EXPECT_EQ (processor->valueTreeState.state.getType().toString(), "QuorState") << name;
    }

    // Right at the limits a file still loads.
    auto processor = makeProcessor();
    EXPECT_TRUE (readPresetFile (processor->valueTreeState, fileWithText ("deep64.quor", nested (64))));
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 50.0f);
}

TEST_F (PresetFiles, AFileThatCannotBeWrittenIsNotReportedAsSaved)
{
    auto processor = makeProcessor();
    const auto blocker = fileWithText ("not-a-folder", "x");

    // The parent is a regular file, so no file can be made under it.
    EXPECT_FALSE (writePresetFile (processor->valueTreeState, blocker.getChildFile ("preset.quor")));
    // Missing intermediate folders are not created.
    EXPECT_FALSE (writePresetFile (processor->valueTreeState, folder.getChildFile ("no/such/folder.quor")));
    // Only the blocker is left, so neither failed save leaves a temporary file behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // The warning needs a display; without one, only the return values are checked.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    const auto target = blocker.getChildFile ("preset.quor");
    showPresetNotSavedWarning (target);

    // showPresetNotSavedWarning must open a modal AlertWindow that names the full path and has
    // exactly one button.
    auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->getDescription().contains (target.getFullPathName()));
    EXPECT_EQ (alert->getNumButtons(), 1);

    alert->triggerButtonClick (TRANS ("OK"));
    // Lets the click's close go through the message loop before checking that no modal component
    // is left.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (PresetFiles, OnlyParamEntriesSetParameters)
{
    auto processor = makeProcessor();
    setParameterValue (*processor, "internalTempo", 150.0f);
    setParameterValue (*processor, "transpose", 3.0f);

    const auto file = fileWithText ("other-elements.quor",
        "<QuorState><X id=\"morphPos\" value=\"nan\"/><X id=\"internalTempo\" value=\"abc\"/>"
        "<Y id=\"transpose\" value=\"-9\"/>" + param ("transpose", "5") + "</QuorState>");

    EXPECT_TRUE (readPresetFile (processor->valueTreeState, file));
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 0.0f); // no PARAM entry: the default
    // internalTempo was set to 150 and has no PARAM entry, so it returns to 120, as morphPos
    // returns to its default. The X element with the same id does not count.
    EXPECT_EQ (parameterValue (*processor, "internalTempo"), 120.0f);
    // The Y element's -9 is ignored and the PARAM's 5 is applied.
    EXPECT_EQ (parameterValue (*processor, "transpose"), 5.0f);

    // Neither the NaN nor the other elements are saved again.
    const auto text = createPresetText (processor->valueTreeState);
    EXPECT_FALSE (text.containsIgnoreCase ("nan")) << text;
    EXPECT_FALSE (text.contains ("<X") || text.contains ("<Y")) << text;
}

TEST_F (PresetFiles, OversizedFilesUnderTheByteLimitAreRefusedAndTheLargestReadOneLoads)
{
    auto source = makeProcessor();
    const std::pair<const char*, juce::String> refused[] = {
        { "88,000 attributes", oversizedStateXml (*source, 88000, 1) },
        { "25,000 entries", oversizedStateXml (*source, 2, 25000) },
    };

    for (const auto& [name, xml] : refused)
    {
        const auto file = fileWithText ("oversized.quor", xml);
        // Each file stays within maxPresetFileBytes, so these refusals come from the attribute or
        // entry count, not the byte limit.
        ASSERT_LE (file.getSize(), maxPresetFileBytes) << name;

        auto processor = makeProcessor();
        const auto before = parameterSnapshot (*processor);
        EXPECT_FALSE (readPresetFile (processor->valueTreeState, file)) << name;
        EXPECT_EQ (parameterSnapshot (*processor), before) << name;
    }

    auto processor = makeProcessor();
    setParameterValue (*processor, "morphPos", 30.0f);
    EXPECT_TRUE (readPresetFile (processor->valueTreeState, fileWithText ("limits.quor", oversizedStateXml (*source, 64, 1008, {}, 2))));
    // morphPos returns from 30 to 0, showing that the largest accepted state was actually applied.
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 0.0f);
}

TEST_F (PresetFiles, OnlyRegularFilesAreRead)
{
    auto processor = makeProcessor();
    const auto regular = fileWithText ("regular.quor", "<QuorState>" + param ("morphPos", "50") + "</QuorState>");
    const auto link = folder.getChildFile ("link.quor");
    ASSERT_TRUE (regular.createSymbolicLink (link, true));
    EXPECT_TRUE (readPresetFile (processor->valueTreeState, link)); // a link to a regular file is one
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 50.0f);

    // A named pipe would block the reader until something writes to it.
    const auto pipe = folder.getChildFile ("pipe.quor");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // existsAsFile reports true for a pipe, so that check alone does not tell it from a regular
    // file.
    ASSERT_TRUE (pipe.existsAsFile());

    // Reading on another thread lets a read that blocks in open be caught by a timeout instead of
    // hanging the test.
    auto reading = std::async (std::launch::async, [&] { return readPresetFile (processor->valueTreeState, pipe); });

    if (reading.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
    {
        // Let the blocked reader go, so the test fails instead of hanging.
        const int writer = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        // Opening the write end unblocks a reader waiting in open; closing it then gives that
        // reader end of file.
        if (writer >= 0)
            ::close (writer);
        ADD_FAILURE() << "reading a named pipe blocked";
    }

    // The read must fail and leave morphPos at the 50 loaded through the link.
    EXPECT_FALSE (reading.get());
    EXPECT_EQ (parameterValue (*processor, "morphPos"), 50.0f);
}
