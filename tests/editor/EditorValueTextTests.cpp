/*
 * Checks the editor's value-to-text helpers and the parser for typed times against fixed inputs,
 * including out-of-range values and rounding.
 */
#include "editor/EditorValueTexts.h"

#include <gtest/gtest.h>

using namespace editor;

TEST (EditorValueTexts, SyncNoteTextRoundsAndLimits)
{
    // -1.0 and 12.0 fall outside the ten names counted below and come back as the first and last
    // of them.
    EXPECT_EQ (syncNoteText (4.0), "1/4 note");
    EXPECT_EQ (syncNoteText (-1.0), "4 bars");
    EXPECT_EQ (syncNoteText (12.0), "1/128 note");
    EXPECT_EQ (syncNoteText (1.5), "1 bar"); // halves away from zero
    EXPECT_EQ (syncNoteDisplayNames().size(), 10);
}

TEST (EditorValueTexts, MorphDurationBars)
{
    EXPECT_EQ (morphDurBarsText (0.0), "1 bar");
    EXPECT_EQ (morphDurBarsText (1.0), "2 bars");
    EXPECT_EQ (morphDurBarsText (3.0), "8 bars");
    // If doubling went on, 9 would give 2^9 = 512 bars; the text stops at 64.
    EXPECT_EQ (morphDurBarsText (9.0), "64 bars");
    EXPECT_EQ (morphDurBarsText (-3.0), "1 bar");
}

TEST (EditorValueTexts, MorphDurationFreeAndTempo)
{
    // 90 s is shown in minutes, while 12 s stays in seconds.
    EXPECT_EQ (morphDurFreeText (90.0), "1.5 min");
    EXPECT_EQ (morphDurFreeText (12.0), "12 s");
    // Halves round up: 119.5 and 120.0 both give 120, and 120.5 gives 121.
    EXPECT_EQ (tempoText (119.5), "120 BPM");
    EXPECT_EQ (tempoText (120.0), "120 BPM");
    EXPECT_EQ (tempoText (120.5), "121 BPM");
}

TEST (EditorValueTexts, ParseTimeText)
{
    struct Case
    {
        const char* text;
        double seconds;
    };

    const Case cases[] = {
        { "2 min", 120.0 },  { "1.5", 1.5 },        { "90 s", 90.0 },   { "1.5 MIN", 1.5 }, // unit is case-sensitive
        { "0", 0.0 },        { "abc", 0.0 },        { "", 0.0 },        { "500 ms", 0.5 },   // what the labels show
        { "400ms", 0.4 },    { "250 ms", 0.25 },    { "1.5 min", 90.0 }, { "-3", 3.0 },      // no sign is kept
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (parseTimeText (c.text), c.seconds) << c.text;
}
