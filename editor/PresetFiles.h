#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/SafeXml.h"

#include <memory>

// Preset files "*.quor": the parameter tree as XML text (UTF-8 without byte-order mark, CR LF line
// ends) with the root property stateVersion 2. Loading one sets the parameters and nothing else.

// Files larger than this are not read.
inline constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;

// Files nesting elements deeper than this, or with more elements or attributes, are not parsed. A
// saved preset has 65 elements two levels deep with 129 attributes.
inline constexpr int maxPresetFileNesting = 64;
inline constexpr XmlLimits presetFileXmlLimits { .maxDepth = maxPresetFileNesting };

// The file's text for the current parameters: the live tree's root properties with stateVersion 2
// (the live tree itself is not changed).
juce::String createPresetText (juce::AudioProcessorValueTreeState& state);

// The file a preset chosen under that name is saved to: the name with ".quor" added unless it
// already ends in it ("mypreset" and "mypreset.txt" give "mypreset.quor" and "mypreset.txt.quor"),
// so that the Load dialog lists it.
juce::File withPresetExtension (const juce::File& chosen);

// Writes the preset to exactly that path, replacing the file only once the whole text is written
// and read back (see replaceFileCheckingEveryByte): through a link, the file it points to, which
// keeps its permission bits. False when the file could not be written, and for a name that stands
// for no regular file (a folder, a dangling link, a named pipe); whatever was there then stays.
bool writePresetFile (juce::AudioProcessorValueTreeState& state, const juce::File& file);

// Sets the parameters from a preset file. False, changing nothing, for a missing file, anything
// but a regular file (a folder, a named pipe), a file too large or beyond the XML limits, text
// that is no XML, or a root other than the parameter tree's type (letter case aside).
bool readPresetFile (juce::AudioProcessorValueTreeState& state, const juce::File& file);

// A chooser with the title, the starting folder and the pattern "*.quor", otherwise JUCE's defaults.
std::unique_ptr<juce::FileChooser> createPresetFileChooser (const juce::String& title, const juce::File& initialLocation);

// The Save and Load actions: each replaces the chooser in the holder (which must outlive the
// dialog, and whose destruction ends it) and opens it asynchronously, in the documents folder or,
// when there is none, the home folder. The state must outlive the holders.
// Save writes to withPresetExtension of the chosen file. When that file exists, it first asks the
// user, once, in the question holder (whose destruction ends the question, saving nothing); the
// dialog itself asks nothing. A cancelled dialog does nothing; a file that could not be written is
// reported with a warning that names it.
void choosePresetToSave (std::unique_ptr<juce::FileChooser>& holder, std::unique_ptr<juce::AlertWindow>& question,
                         juce::AudioProcessorValueTreeState& state);
void choosePresetToLoad (std::unique_ptr<juce::FileChooser>& holder, juce::AudioProcessorValueTreeState& state);

// The Load dialog's result callback: a file that cannot be loaded is ignored.
void loadPresetFile (const juce::FileChooser& chooser, juce::AudioProcessorValueTreeState& state);

// The warning shown when a preset could not be written.
void showPresetNotSavedWarning (const juce::File& file);
