/*
 * Turns the editor's knob values into display text by rounding each to the nearest entry of a name
 * list. It reads typed times back into seconds by the unit words in the text.
 */
#include "editor/EditorValueTexts.h"

#include "engine/Parameters.h"

#include <cmath>

namespace editor
{
namespace
{
int nearestIndex (double value, int count)
{
    // Rounds half away from zero, then clamps to the list; with ten names, 3.5 gives 4, and -2 or
    // 12 give 0 and 9.
    return juce::jlimit (0, count - 1, static_cast<int> (std::lround (value)));
}
} // namespace

const juce::StringArray& syncNoteDisplayNames()
{
    static const juce::StringArray names { "4 bars",   "2 bars",   "1 bar",     "1/2 note",  "1/4 note",
                                           "1/8 note", "1/16 note", "1/32 note", "1/64 note", "1/128 note" };
    return names;
}

juce::String syncNoteText (double value)
{
    const auto& names = syncNoteDisplayNames();
    return names[nearestIndex (value, names.size())];
}

juce::String morphDurBarsText (double value)
{
    const auto name = morphDurBarNames[nearestIndex (value, morphDurBarNames.size())];
    // Only the name "1" takes the singular.
    return name + (name == "1" ? " bar" : " bars");
}

juce::String morphDurFreeText (double value)
{
    return formatSecondsText (static_cast<float> (value), 0);
}

juce::String tempoText (double value)
{
    return juce::String (static_cast<long long> (std::lround (value))) + " BPM";
}

double parseTimeText (const juce::String& text)
{
    // Every character but digits and points is dropped, so "250 ms" reads 250 and returns 0.25,
    // and "1.5 min" returns 90; a minus sign is dropped too, so "-2" reads as 2.
    const double x = text.retainCharacters ("0123456789.").getDoubleValue();

    if (text.contains ("min"))
        return x * 60.0;

    if (text.contains ("ms"))
        return x / 1000.0;

    return x;
}
} // namespace editor
