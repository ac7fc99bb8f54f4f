#include "editor/PresetFiles.h"

#include "engine/PluginState.h"
#include "engine/SafeXml.h"

namespace
{
juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

// At most limit + 1 bytes of the file, so that a larger file shows itself; false when unreadable.
bool readFileUpTo (const juce::File& file, juce::int64 limit, juce::MemoryBlock& data)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    in.readIntoMemoryBlock (data, static_cast<ssize_t> (limit + 1));
    return true;
}
} // namespace

juce::String createPresetText (juce::AudioProcessorValueTreeState& state)
{
    auto copy = state.copyState();
    copy.setProperty ("stateVersion", 2, nullptr);

    if (auto xml = copy.createXml())
        return xml->toString();

    return {};
}

bool writePresetFile (juce::AudioProcessorValueTreeState& state, const juce::File& file)
{
    const auto text = createPresetText (state);

    if (text.isEmpty() || file == juce::File())
        return false;

    // What replaceWithText does, but with every write checked: a partly written temporary file
    // must not replace the target.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.writeText (text, false, false, "\r\n"))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

bool readPresetFile (juce::AudioProcessorValueTreeState& state, const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return false;

    juce::MemoryBlock data;

    if (! readFileUpTo (file, maxPresetFileBytes, data) || (juce::int64) data.getSize() > maxPresetFileBytes)
        return false;

    // Decodes a UTF-8 or UTF-16 byte-order mark the way JUCE's XML file reader does.
    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    const auto xml = parseXmlSafely (text, maxPresetFileNesting);

    if (xml == nullptr)
        return false;

    return restoreParametersFromXml (state, *xml);
}

std::unique_ptr<juce::FileChooser> createPresetFileChooser (const juce::String& title, const juce::File& initialLocation)
{
    return std::make_unique<juce::FileChooser> (title, initialLocation, "*.quor");
}

void choosePresetToSave (std::unique_ptr<juce::FileChooser>& holder, juce::AudioProcessorValueTreeState& state)
{
    holder = createPresetFileChooser ("Save Quor preset", documentsFolder());
    holder->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::warnAboutOverwriting,
                         [&state] (const juce::FileChooser& chooser) { savePresetFile (chooser, state); });
}

void choosePresetToLoad (std::unique_ptr<juce::FileChooser>& holder, juce::AudioProcessorValueTreeState& state)
{
    holder = createPresetFileChooser ("Load Quor preset", documentsFolder());
    holder->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [&state] (const juce::FileChooser& chooser) { loadPresetFile (chooser, state); });
}

void savePresetFile (const juce::FileChooser& chooser, juce::AudioProcessorValueTreeState& state)
{
    const auto file = chooser.getResult();

    if (file == juce::File())
        return;

    if (! writePresetFile (state, file))
        showPresetNotSavedWarning (file);
}

void loadPresetFile (const juce::FileChooser& chooser, juce::AudioProcessorValueTreeState& state)
{
    readPresetFile (state, chooser.getResult());
}

void showPresetNotSavedWarning (const juce::File& file)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Save Quor preset")
                                      .withMessage ("The preset could not be saved to \"" + file.getFullPathName() + "\".")
                                      .withButton (TRANS ("OK")),
                                  static_cast<juce::ModalComponentManager::Callback*> (nullptr));
}
