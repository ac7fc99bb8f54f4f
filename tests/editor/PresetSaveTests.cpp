// What a preset save does to the files around it: it replaces what the name stands for (the file a
// link points to, with its permission bits), refuses a name that stands for no regular file, and
// leaves no temporary files behind, even when saves are killed midway.
#include "editor/CheckedFileReplace.h"
#include "editor/PresetFiles.h"
#include "editor/PresetSaverContents.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// One entry of a folder as lstat sees it: what it is, where a link points, its permission bits and
// a regular file's bytes.
struct Entry
{
    fs::file_type type;
    std::string linkText;
    mode_t mode;
    std::string bytes;

    bool operator== (const Entry& other) const
    {
        return std::tie (type, linkText, mode, bytes) == std::tie (other.type, other.linkText, other.mode, other.bytes);
    }
};

std::ostream& operator<< (std::ostream& out, const Entry& entry)
{
    return out << "type " << (int) entry.type << " link \"" << entry.linkText << "\" mode 0" << std::oct << entry.mode
               << std::dec << " " << entry.bytes.size() << " bytes";
}

std::string bytesOf (const fs::path& path)
{
    juce::MemoryBlock block;
    juce::File (path.string()).loadFileAsData (block);
    return block.toString().toStdString();
}

// Every entry under the folder, by its path relative to it, links not followed.
std::map<std::string, Entry> snapshot (const juce::File& folder)
{
    std::map<std::string, Entry> entries;
    const fs::path root (folder.getFullPathName().toStdString());

    for (const auto& item : fs::recursive_directory_iterator (root))
    {
        struct stat info {};
        ::lstat (item.path().c_str(), &info);
        const auto type = item.symlink_status().type();
        entries[item.path().lexically_relative (root).string()] = { type,
                                                              type == fs::file_type::symlink ? fs::read_symlink (item.path()).string() : "",
                                                              (mode_t) (info.st_mode & 0777),
                                                              type == fs::file_type::regular ? bytesOf (item.path()) : "" };
    }

    return entries;
}

void setMode (const juce::File& file, mode_t mode)
{
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
}

juce::File makeFile (const juce::File& file, const juce::String& text, mode_t mode = 0644)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    setMode (file, mode);
    return file;
}

juce::File makeLink (const juce::File& link, const char* pointsTo)
{
    ::symlink (pointsTo, link.getFullPathName().toRawUTF8());
    return link;
}

juce::File makeOlder (const juce::File& file, int seconds)
{
    file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (seconds));
    return file;
}

// Holds a file locked, as a save in progress holds its temporary file.
std::shared_ptr<void> holdLocked (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ (::flock (fd, LOCK_EX | LOCK_NB), 0);
    return { nullptr, [fd] (void*) { ::close (fd); } };
}

// Starts the saver on the file again and again and kills it with SIGKILL in the middle of its
// saves; after every kill the file must hold exactly one of the two contents.
void killSavesMidway (const juce::File& target, int rounds)
{
    juce::Random random (7);

    for (int round = 0; round < rounds; ++round)
    {
        juce::ChildProcess saver;
        ASSERT_TRUE (saver.start (juce::StringArray { QUOR_PRESET_SAVER, target.getFullPathName() }, juce::ChildProcess::wantStdOut));

        char line[7] {};
        ASSERT_EQ (saver.readProcessOutput (line, sizeof (line)), (int) sizeof (line)) << "the saver did not start saving";
        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (3000)));
        saver.kill();
        saver.waitForProcessToFinish (10000);

        juce::MemoryBlock bytes;
        target.loadFileAsData (bytes);
        ASSERT_TRUE (bytes == presetSaverContents (0) || bytes == presetSaverContents (1)) << "torn after kill " << round;
    }
}

class PresetSaves : public ::testing::Test
{
protected:
    PresetSaves() { folder.createDirectory(); }
    ~PresetSaves() override { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quor-preset-saves", {});
};
} // namespace

TEST_F (PresetSaves, ASaveReplacesWhatTheNameStandsForAndLeavesNothingBehind)
{
    const auto oldMask = ::umask (022);

    auto processor = makeProcessor();
    setParameterValue (*processor, "morphPos", 70.0f);
    const auto reference = folder.getChildFile ("reference.quor");
    ASSERT_TRUE (writePresetFile (processor->valueTreeState, reference));
    const auto preset = bytesOf (reference.getFullPathName().toStdString());
    const juce::String oldText ("<QuorState/>");

    // What a case made: the name saved to, anything kept alive over the save, and the entries
    // that the save is to remove.
    struct Made
    {
        juce::File target;
        std::shared_ptr<void> holds {};
        std::vector<juce::File> removed {};
    };

    struct Case
    {
        const char* name;
        std::function<Made (const juce::File& in)> make;
        const char* written; // the entry that then holds the preset; none: the save is refused
        mode_t mode = 0;
    };

    const Case cases[] = {
        { "a new file", [] (auto& in) { return Made { in.getChildFile ("new.quor") }; }, "new.quor", 0644 },
        { "a file of mode 0600", [&] (auto& in) { return Made { makeFile (in.getChildFile ("private.quor"), oldText, 0600) }; },
          "private.quor", 0600 },
        { "a file of mode 0666, more than the umask lets a new file have",
          [&] (auto& in) { return Made { makeFile (in.getChildFile ("shared.quor"), oldText, 0666) }; }, "shared.quor", 0666 },
        { "a link to a file in another folder",
          [&] (auto& in) {
              makeFile (in.getChildFile ("real/kept.quor"), oldText, 0640);
              return Made { makeLink (in.getChildFile ("link.quor"), "real/kept.quor") };
          },
          "real/kept.quor", 0640 },
        { "a link to a link to a file",
          [&] (auto& in) {
              makeFile (in.getChildFile ("real/end.quor"), oldText, 0600);
              makeLink (in.getChildFile ("real/middle.quor"), "end.quor");
              return Made { makeLink (in.getChildFile ("first.quor"), "real/middle.quor") };
          },
          "real/end.quor", 0600 },
        { "a dangling link", [] (auto& in) { return Made { makeLink (in.getChildFile ("dangling.quor"), "missing.quor") }; }, nullptr },
        { "a link in a loop", [] (auto& in) { return Made { makeLink (in.getChildFile ("loop.quor"), "loop.quor") }; }, nullptr },
        { "a named pipe",
          [] (auto& in) {
              const auto pipe = in.getChildFile ("pipe.quor");
              EXPECT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
              return Made { pipe };
          },
          nullptr },
        { "a folder",
          [&] (auto& in) {
              makeFile (in.getChildFile ("folder.quor/inside"), oldText);
              return Made { in.getChildFile ("folder.quor") };
          },
          nullptr },
        { "a link to a folder",
          [&] (auto& in) {
              in.getChildFile ("real").createDirectory();
              return Made { makeLink (in.getChildFile ("to-folder.quor"), "real") };
          },
          nullptr },
        { "leftovers of killed saves beside saves in progress",
          [&] (auto& in) {
              const auto target = makeFile (in.getChildFile ("busy.quor"), oldText);
              const auto killed = makeFile (makeSavingTemporaryName (target), oldText);
              const auto killedOther = makeFile (makeSavingTemporaryName (in.getChildFile ("other.quor")), oldText);
              const auto killedEmptyLongAgo = makeOlder (makeFile (makeSavingTemporaryName (target), {}), 120);
              const auto earlierVersionLongAgo = makeOlder (makeFile (in.getChildFile (".busy_temp1a2b3c4d.quor"), oldText), 7200);

              // Kept: a save in progress holds its file locked, and a save may just have made
              // its file, empty, and not locked it yet. Neither an earlier version's file from
              // a minute ago nor a file named almost like a temporary one is taken for a leftover.
              const auto inProgress = makeFile (makeSavingTemporaryName (target), oldText);
              makeFile (makeSavingTemporaryName (target), {});
              makeOlder (makeFile (in.getChildFile (".busy_temp9f.quor"), oldText), 60);
              makeOlder (makeFile (in.getChildFile (".busy.quor.0123456789abcdeg.quor-save"), oldText), 7200);
              makeOlder (makeFile (in.getChildFile (".busy_temp123456789.quor"), oldText), 7200);
              makeOlder (makeFile (in.getChildFile ("busy_temp1a.quor"), oldText), 7200);

              return Made { target, holdLocked (inProgress), { killed, killedOther, killedEmptyLongAgo, earlierVersionLongAgo } };
          },
          "busy.quor", 0644 },
        { "saves killed midway",
          [&] (auto& in) {
              const auto target = in.getChildFile ("killed.quor");
              killSavesMidway (target, 40);

              Made made { target };
              for (const auto& entry : fs::directory_iterator (in.getFullPathName().toStdString()))
                  if (entry.path().filename() != "killed.quor")
                      made.removed.emplace_back (entry.path().string());
              return made;
          },
          "killed.quor", 0644 },
    };

    for (const auto& c : cases)
    {
        const auto in = folder.getChildFile ("case");
        in.deleteRecursively();
        in.createDirectory();

        const auto made = c.make (in);
        auto expected = snapshot (in);

        if (c.written != nullptr)
        {
            expected[c.written] = { fs::file_type::regular, "", c.mode, preset };

            for (const auto& file : made.removed)
                EXPECT_EQ (expected.erase (file.getRelativePathFrom (in).toStdString()), 1u) << c.name << ": " << file.getFileName();
        }

        EXPECT_EQ (writePresetFile (processor->valueTreeState, made.target), c.written != nullptr) << c.name;
        EXPECT_EQ (snapshot (in), expected) << c.name;
    }

    ::umask (oldMask);
}
