// Saves to one file over and over, for a test that kills it in the middle of a save: the two
// contents alternate, so whatever the file holds after a kill must be exactly one of them.
// Usage: quor_preset_saver <file> [saves]: prints one line once the first save is done; given a
// count, it stops after that many saves (to time them).
#include "editor/CheckedFileReplace.h"
#include "editor/PresetSaverContents.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;

    const juce::File target (juce::String::fromUTF8 (argv[1]));
    const long count = argc == 3 ? std::atol (argv[2]) : -1;

    for (long saves = 0; saves != count; ++saves)
    {
        if (! replaceFileCheckingEveryByte (target, presetSaverContents (saves % 2)))
            return 1;

        if (saves == 0)
        {
            std::puts ("saving");
            std::fflush (stdout);
        }
    }

    return 0;
}
