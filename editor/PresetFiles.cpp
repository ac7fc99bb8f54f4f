#include "editor/PresetFiles.h"

#include "editor/CheckedFileReplace.h"
#include "editor/RegularFileReader.h"
#include "engine/PluginState.h"
#include "engine/SafeXml.h"

#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* presetFilePattern = "*.quor";
constexpr const char* presetFileExtension = ".quor";

// Where both dialogs open: the documents folder, or the home folder when there is none (a folder
// that does not exist would be offered as the file name).
juce::File presetDialogFolder()
{
    for (auto location : { juce::File::userDocumentsDirectory, juce::File::userHomeDirectory })
        if (const auto folder = juce::File::getSpecialLocation (location); folder.isDirectory())
            return folder;

    return {};
}

// Writes the preset, or tells the user it could not be written.
void savePresetAs (juce::AudioProcessorValueTreeState& state, const juce::File& file)
{
    if (! writePresetFile (state, file))
        showPresetNotSavedWarning (file);
}

// Asks before the preset replaces an existing file, in the words of JUCE's own Save dialog, and
// saves on "Overwrite". The question lives in its holder: destroyed with it (the editor closing), it
// saves nothing.
void askBeforeOverwriting (std::unique_ptr<juce::AlertWindow>& question, juce::AudioProcessorValueTreeState& state,
                           const juce::File& file)
{
    question.reset (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        TRANS ("File already exists"),
        TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName()) + "\n\n"
            + TRANS ("Are you sure you want to overwrite it?"),
        TRANS ("Overwrite"), TRANS ("Cancel"), {}, juce::MessageBoxIconType::WarningIcon, 2, nullptr));

    const juce::Component::SafePointer<juce::AlertWindow> stillAsked (question.get());

    question->enterModalState (true, juce::ModalCallbackFunction::create ([stillAsked, &question, &state, file] (int result) {
                                 // Destroyed with its holder (the editor closing), and maybe the state too.
                                 if (stillAsked == nullptr)
                                     return;

                                 question.reset();

                                 if (result != 0)
                                     savePresetAs (state, file);
                             }));
}

// Whether a save would replace a file there: a regular file, or a link to one. Anything else (a
// folder, a named pipe, a dangling link) is never replaced, and saving reports that.
bool namesAFileToReplace (const juce::File& file)
{
    std::error_code error;
   #if JUCE_WINDOWS
    return std::filesystem::is_regular_file (std::filesystem::path (file.getFullPathName().toWideCharPointer()), error);
   #else
    return std::filesystem::is_regular_file (std::filesystem::path (file.getFullPathName().toStdString()), error);
   #endif
}

// The Save dialog's result. The user is asked here, once, when the file to be written exists; the
// dialog itself asks nothing, since it would ask about the name as typed, which adding the
// extension may change. A name that stands for no file that could be replaced is not asked about.
void savePresetFile (const juce::FileChooser& chooser, std::unique_ptr<juce::AlertWindow>& question,
                     juce::AudioProcessorValueTreeState& state)
{
    const auto chosen = chooser.getResult();

    if (chosen == juce::File())
        return;

    const auto file = withPresetExtension (chosen);

    if (namesAFileToReplace (file))
        askBeforeOverwriting (question, state, file);
    else
        savePresetAs (state, file);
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

juce::File withPresetExtension (const juce::File& chosen)
{
    // Exactly ".quor": file names and the dialogs' patterns may be case-sensitive.
    if (chosen.getFileName().endsWith (presetFileExtension))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + presetFileExtension);
}

bool writePresetFile (juce::AudioProcessorValueTreeState& state, const juce::File& file)
{
    const auto text = createPresetText (state);

    if (text.isEmpty())
        return false;

    juce::MemoryOutputStream bytes;

    if (! bytes.writeText (text, false, false, "\r\n"))
        return false;

    return replaceFileCheckingEveryByte (file, bytes.getMemoryBlock());
}

bool readPresetFile (juce::AudioProcessorValueTreeState& state, const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return false;

    juce::MemoryBlock data;

    if (! readRegularFileUpTo (file, maxPresetFileBytes, data) || (juce::int64) data.getSize() > maxPresetFileBytes)
        return false;

    // Decodes a UTF-8 or UTF-16 byte-order mark the way JUCE's XML file reader does.
    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    const auto xml = parseXmlSafely (text, presetFileXmlLimits);

    if (xml == nullptr)
        return false;

    return restoreParametersFromXml (state, *xml);
}

std::unique_ptr<juce::FileChooser> createPresetFileChooser (const juce::String& title, const juce::File& initialLocation)
{
    return std::make_unique<juce::FileChooser> (title, initialLocation, presetFilePattern);
}

void choosePresetToSave (std::unique_ptr<juce::FileChooser>& holder, std::unique_ptr<juce::AlertWindow>& question,
                         juce::AudioProcessorValueTreeState& state)
{
    holder = createPresetFileChooser ("Save Quor preset", presetDialogFolder());
    holder->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                         [&question, &state] (const juce::FileChooser& chooser) { savePresetFile (chooser, question, state); });
}

void choosePresetToLoad (std::unique_ptr<juce::FileChooser>& holder, juce::AudioProcessorValueTreeState& state)
{
    holder = createPresetFileChooser ("Load Quor preset", presetDialogFolder());
    holder->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [&state] (const juce::FileChooser& chooser) { loadPresetFile (chooser, state); });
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
