/*
 * Returns the bytes of a path only when it names a regular file, at most limit + 1 of them, with
 * one branch per platform.
 */
#include "editor/RegularFileReader.h"

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#if JUCE_WINDOWS
bool readRegularFileUpTo (const juce::File& file, juce::int64 limit, juce::MemoryBlock& data)
{
    std::error_code error;

    if (! std::filesystem::is_regular_file (std::filesystem::path (file.getFullPathName().toWideCharPointer()), error))
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // readIntoMemoryBlock appends, so the block is emptied first to replace its content.
    data.reset();
    in.readIntoMemoryBlock (data, static_cast<ssize_t> (limit + 1));
    return true;
}
#else
bool readRegularFileUpTo (const juce::File& file, juce::int64 limit, juce::MemoryBlock& data)
{
    // Opening without blocking and asking the opened file what it is leaves no gap in which the
    // path could be swapped for a pipe.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);

    // False means writing starts at the block's beginning rather than after its old content.
    juce::MemoryOutputStream out (data, false);
    char buffer[65536];

    // remaining starts at limit + 1; with a limit of 100 and a larger file, the loop stops after
    // 101 bytes, one more than allowed.
    for (juce::int64 remaining = limit + 1; ok && remaining > 0;)
    {
        const auto wanted = static_cast<size_t> (juce::jmin<juce::int64> (remaining, (juce::int64) sizeof (buffer)));
        const auto got = ::read (fd, buffer, wanted);

        // A read cut short by a signal is tried again.
        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
        {
            // A read of zero bytes is the end of the file and counts as success; a negative result
            // is an error.
            ok = got == 0;
            break;
        }

        out.write (buffer, static_cast<size_t> (got));
        remaining -= got;
    }

    ::close (fd);
    return ok;
}
#endif
