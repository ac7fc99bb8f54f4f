#include "editor/CheckedFileReplace.h"

#include <cinttypes>
#include <cstdio>
#include <random>

#if JUCE_WINDOWS
 #include <filesystem>
 #include <system_error>
#else
 #include <cerrno>
 #include <cstdlib>
 #include <cstring>
 #include <ctime>
 #include <dirent.h>
 #include <fcntl.h>
 #include <optional>
 #include <string>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #include <utility>
 #include <vector>
#endif

namespace
{
constexpr const char* temporarySuffix = ".quor-save";
constexpr size_t temporaryTagDigits = 16;

// At most this much of the preset's name goes into its temporary file's name, so that a long name
// still leaves room for the rest.
constexpr int temporaryNameChars = 40;

juce::String makeTemporaryName (const juce::String& fileName)
{
    std::random_device device;
    const auto tag = (static_cast<juce::uint64> (device()) << 32) | device();
    char digits[temporaryTagDigits + 1] {};
    std::snprintf (digits, sizeof (digits), "%016" PRIx64, static_cast<uint64_t> (tag));
    return "." + fileName.substring (0, temporaryNameChars) + "." + juce::String (digits) + temporarySuffix;
}
} // namespace

juce::File makeSavingTemporaryName (const juce::File& target)
{
    return target.getSiblingFile (makeTemporaryName (target.getFileName()));
}

#if JUCE_WINDOWS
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

// std::filesystem::rename replaces an existing file in one step (and refuses a folder), where
// juce::File::moveFileTo deletes the target first and falls back to an unchecked copy.
bool renameOver (const juce::File& source, const juce::File& target)
{
    std::error_code error;
    std::filesystem::rename (std::filesystem::path (source.getFullPathName().toWideCharPointer()),
                             std::filesystem::path (target.getFullPathName().toWideCharPointer()), error);
    return ! error;
}
} // namespace

bool replaceFileCheckingEveryByte (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    juce::TemporaryFile temporary (target, makeSavingTemporaryName (target));

    return writeEveryByte (temporary.getFile(), bytes) && holdsExactly (temporary.getFile(), bytes)
           && renameOver (temporary.getFile(), target);
}
#else
namespace
{
// The permission bits of a file made where none was, before the umask: what JUCE gives its files.
constexpr mode_t newFileMode = 0644;

// An empty temporary file that nobody holds locked may be one that a save has only just made and
// not locked yet (where the file system cannot make it without a name): it is left for this long.
constexpr time_t justMadeSeconds = 60;

// The temporary files of earlier versions carry no lock: they are taken for leftovers at this age.
constexpr time_t earlierVersionLeftoverSeconds = 60 * 60;

class Descriptor
{
public:
    explicit Descriptor (int owned = -1) : fd (owned) {}
    ~Descriptor() { reset(); }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    void reset (int newFd = -1)
    {
        if (fd >= 0)
            ::close (fd);

        fd = newFd;
    }

    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }

private:
    int fd;
};

// The regular file the bytes replace (or make), and the permission bits it has (none for a new file).
struct Destination
{
    juce::File file;
    std::optional<mode_t> mode;

    std::string folder() const { return file.getParentDirectory().getFullPathName().toStdString(); }
    std::string name() const { return file.getFileName().toStdString(); }
};

std::optional<Destination> findDestination (const juce::File& target)
{
    auto file = target;
    struct stat info {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
    {
        if (errno == ENOENT)
            return Destination { file, std::nullopt };

        return std::nullopt;
    }

    if (S_ISLNK (info.st_mode))
    {
        // The file at the end of the links; none for a dangling link or a loop.
        char* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr);

        if (resolved == nullptr)
            return std::nullopt;

        file = juce::File (juce::String::fromUTF8 (resolved));
        std::free (resolved);

        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return std::nullopt;
    }

    if (! S_ISREG (info.st_mode))
        return std::nullopt;

    return Destination { file, static_cast<mode_t> (info.st_mode & 0777) };
}

std::string makeTemporaryNameFor (const Destination& destination)
{
    return makeTemporaryName (destination.file.getFileName()).toStdString();
}

// Lower-case, as both kinds of temporary file names are written.
bool isHexDigits (const std::string& text, size_t start, size_t count)
{
    for (size_t i = start; i < start + count; ++i)
        if (! ((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')))
            return false;

    return true;
}

bool endsWith (const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare (text.size() - end.size(), end.size(), end) == 0;
}

// ".<name>.<16 hex digits>.quor-save"
bool isSavingTemporaryName (const std::string& name)
{
    const std::string suffix (temporarySuffix);
    const auto tagLength = 1 + temporaryTagDigits + suffix.size();

    if (name.size() < 2 + tagLength || name[0] != '.' || ! endsWith (name, suffix))
        return false;

    const auto tagStart = name.size() - tagLength;
    return name[tagStart] == '.' && isHexDigits (name, tagStart + 1, temporaryTagDigits);
}

// ".<name>_temp<1 to 8 hex digits>.quor", as juce::TemporaryFile named them for earlier versions.
bool isEarlierVersionTemporaryName (const std::string& name)
{
    const std::string extension (".quor");

    if (name.empty() || name[0] != '.' || ! endsWith (name, extension))
        return false;

    const auto marker = name.rfind ("_temp");

    if (marker == std::string::npos || marker < 1)
        return false;

    const auto digitsStart = marker + 5;
    const auto digitsEnd = name.size() - extension.size();

    if (digitsStart > digitsEnd)
        return false;

    const auto digits = digitsEnd - digitsStart;
    return digits >= 1 && digits <= 8 && isHexDigits (name, digitsStart, digits);
}

void removeIfLeftOver (int folder, const std::string& name, bool fromEarlierVersion)
{
    Descriptor file (::openat (folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};

    if (! file.isOpen() || ::fstat (file.get(), &info) != 0 || ! S_ISREG (info.st_mode) || info.st_uid != ::geteuid())
        return;

    if (fromEarlierVersion)
    {
        if (std::time (nullptr) - info.st_mtime < earlierVersionLeftoverSeconds)
            return;
    }
    else
    {
        // A save holds its temporary file locked until it has renamed it or removed it. The lock
        // goes with the process, however it ends.
        if (::flock (file.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat (file.get(), &info) != 0)
            return;

        if (info.st_size == 0 && std::time (nullptr) - info.st_mtime < justMadeSeconds)
            return;
    }

    // Only the file looked at: by now its name may have been renamed over a preset, or given again.
    struct stat named {};

    if (::fstatat (folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev
        && named.st_ino == info.st_ino)
        ::unlinkat (folder, name.c_str(), 0);
}

void removeLeftoverTemporaries (int folder)
{
    DIR* listing = ::fdopendir (::openat (folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (listing == nullptr)
        return;

    std::vector<std::pair<std::string, bool>> candidates;

    while (const auto* entry = ::readdir (listing))
    {
        const std::string name (entry->d_name);

        if (isSavingTemporaryName (name))
            candidates.emplace_back (name, false);
        else if (isEarlierVersionTemporaryName (name))
            candidates.emplace_back (name, true);
    }

    ::closedir (listing);

    for (const auto& [name, fromEarlierVersion] : candidates)
        removeIfLeftOver (folder, name, fromEarlierVersion);
}

bool writeEveryByte (int file, const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());

    for (size_t done = 0; done < bytes.getSize();)
    {
        const auto written = ::write (file, data + done, bytes.getSize() - done);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        done += static_cast<size_t> (written);
    }

    return true;
}

bool holdsExactly (int file, const juce::MemoryBlock& bytes)
{
    struct stat info {};

    if (::fstat (file, &info) != 0 || info.st_size != static_cast<off_t> (bytes.getSize()))
        return false;

    std::vector<char> readBack (bytes.getSize());

    for (size_t done = 0; done < readBack.size();)
    {
        const auto got = ::pread (file, readBack.data() + done, readBack.size() - done, static_cast<off_t> (done));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return false;

        done += static_cast<size_t> (got);
    }

    return readBack.empty() || std::memcmp (readBack.data(), bytes.getData(), readBack.size()) == 0;
}

// The old file's permission bits, exactly (creation takes the umask off them). Where the file
// system keeps none of its own (FAT), both files show the same bits anyway.
bool keepsMode (int file, const Destination& destination)
{
    if (! destination.mode || ::fchmod (file, *destination.mode) == 0)
        return true;

    struct stat info {};
    return ::fstat (file, &info) == 0 && (info.st_mode & 0777) == *destination.mode;
}

bool fill (int file, const Destination& destination, const juce::MemoryBlock& bytes)
{
    return keepsMode (file, destination) && writeEveryByte (file, bytes) && ::fsync (file) == 0 && holdsExactly (file, bytes);
}

mode_t creationMode (const Destination& destination)
{
    return destination.mode.value_or (newFileMode);
}

#if defined(O_TMPFILE) && JUCE_LINUX
// Gives the nameless file a temporary name in the folder, through its entry in /proc.
bool linkIntoFolder (int folder, int file, const Destination& destination, std::string& name)
{
    const auto path = "/proc/self/fd/" + std::to_string (file);

    for (int attempt = 0; attempt < 4; ++attempt)
    {
        name = makeTemporaryNameFor (destination);

        if (::linkat (AT_FDCWD, path.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;

        if (errno != EEXIST)
            break;
    }

    name.clear();
    return false;
}
#endif

// Makes the temporary file in the folder, locked, filled and checked, and names it. Where the
// file system can, the file is made without a name and locked before it gets one, so a save
// cut short while writing leaves nothing, and no name of it is ever seen unlocked.
bool makeTemporary (int folder, const Destination& destination, const juce::MemoryBlock& bytes, Descriptor& file,
                    std::string& name)
{
   #if defined(O_TMPFILE) && JUCE_LINUX
    file.reset (::openat (folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, creationMode (destination)));

    if (file.isOpen())
    {
        ::flock (file.get(), LOCK_EX);

        if (! fill (file.get(), destination, bytes))
            return false;

        if (linkIntoFolder (folder, file.get(), destination, name))
            return true;

        file.reset(); // no /proc to name it through: a named file instead
    }
   #endif

    for (int attempt = 0; attempt < 4 && ! file.isOpen(); ++attempt)
    {
        name = makeTemporaryNameFor (destination);
        file.reset (::openat (folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creationMode (destination)));

        if (! file.isOpen() && errno != EEXIST)
            break;
    }

    if (! file.isOpen())
        return false;

    ::flock (file.get(), LOCK_EX);

    if (fill (file.get(), destination, bytes))
        return true;

    ::unlinkat (folder, name.c_str(), 0);
    return false;
}

bool syncFolder (int folder)
{
    // Some file systems cannot sync a folder; the rename stands there as it does anywhere else.
    return ::fsync (folder) == 0 || errno == EINVAL || errno == ENOTSUP;
}
} // namespace

bool replaceFileCheckingEveryByte (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File())
        return false;

    const auto destination = findDestination (target);

    if (! destination)
        return false;

    const Descriptor folder (::open (destination->folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (! folder.isOpen())
        return false;

    removeLeftoverTemporaries (folder.get());

    Descriptor temporary;
    std::string temporaryName;

    if (! makeTemporary (folder.get(), *destination, bytes, temporary, temporaryName))
        return false;

    // The temporary file stays open, and so locked, until it has been renamed over the file.
    if (::renameat (folder.get(), temporaryName.c_str(), folder.get(), destination->name().c_str()) != 0)
    {
        ::unlinkat (folder.get(), temporaryName.c_str(), 0);
        return false;
    }

    return syncFolder (folder.get());
}
#endif
