#include "editor/CheckedFileReplace.h"

#include <filesystem>
#include <system_error>

namespace
{
bool writeEveryByte (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // Unbuffered, so each write reaches the file system here and its result is the one returned.
    juce::FileOutputStream out (file, 0);

    if (! out.openedOk())
        return false;

    if (bytes.getSize() > 0 && ! out.write (bytes.getData(), bytes.getSize()))
        return false;

    out.flush(); // also syncs the file to the disk
    return out.getStatus().wasOk();
}

bool holdsExactly (const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock written;
    return file.getSize() == (juce::int64) bytes.getSize() && file.loadFileAsData (written) && written == bytes;
}

std::filesystem::path nativePath (const juce::File& file)
{
   #if JUCE_WINDOWS
    return std::filesystem::path (file.getFullPathName().toWideCharPointer());
   #else
    return std::filesystem::path (file.getFullPathName().toStdString());
   #endif
}

// std::filesystem::rename replaces an existing file in one step (and refuses a folder), where
// juce::File::moveFileTo deletes the target first and falls back to an unchecked copy.
bool renameOver (const juce::File& source, const juce::File& target)
{
    std::error_code error;
    std::filesystem::rename (nativePath (source), nativePath (target), error);
    return ! error;
}
} // namespace

bool replaceFileCheckingEveryByte (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    return writeEveryByte (temporary.getFile(), bytes) && holdsExactly (temporary.getFile(), bytes)
           && renameOver (temporary.getFile(), target);
}
