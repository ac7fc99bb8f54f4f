#pragma once

#include <juce_core/juce_core.h>

// Replaces a file's content with the bytes, or leaves it exactly as it was.
//
// The bytes go to a temporary file beside the file they replace; every write is checked (JUCE's
// buffered stream drops the result of the write its flush makes, so a short write at a file-size
// limit, a quota or a full disk would pass), the temporary file is synced, read back and compared,
// and only then is it renamed over the file in one step, and the folder synced so that the rename
// survives a power cut.
//
// What the file is stays: through a symbolic link the file it points to is replaced (beside that
// file), and the replaced file keeps its permission bits; a new file gets 0644 less the umask.
// False when any step fails, and for a target that is no regular file nor a link to one: a folder
// (even an empty one, which a delete-and-move would remove), a dangling link, a named pipe, a
// device, and the empty juce::File.
//
// Where the file system allows it the temporary file gets a name only once it is complete, so a
// save cut short while writing leaves nothing. Each save also removes, in the folder it writes to,
// the temporary files (".<name>.<16 hex digits>.quor-save") that killed saves left there: a save
// holds its temporary file locked for as long as it lives, so one that nobody holds locked is a
// leftover (an empty one only after a minute: a save may just have made it and not locked it yet).
// So are the hidden "_temp" files of earlier versions (".<name>_temp<hex>.quor") an hour old.
// (On Windows only the checked write and the one-step rename apply.)
bool replaceFileCheckingEveryByte (const juce::File& target, const juce::MemoryBlock& bytes);

// A fresh name, beside the file, in the form a save gives its named temporary file.
juce::File makeSavingTemporaryName (const juce::File& target);
