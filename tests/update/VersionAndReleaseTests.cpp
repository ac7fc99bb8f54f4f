/*
 * Tests for the update checker's version parsing, version comparison and choice of the latest
 * release from a JSON release list. parseVersion splits text on dots and reads each part as atoi
 * would: leading whitespace and a sign are accepted, reading stops at the first non-digit, an
 * empty part is zero, and values clamp to the int range. isNewerVersion compares those parts left
 * to right. findLatestRelease keeps only array entries whose tag_name is the prefix followed by a
 * digit, and returns the highest such tag or an empty string. isJsonNestingWithin limits depth
 * before any parsing.
 */
#include "update/ReleaseList.h"
#include "update/SafeJson.h"
#include "update/VersionNumbers.h"

#include <gtest/gtest.h>

#include <climits>

using namespace update;

TEST (VersionNumbers, ParseReadsEachPartLikeAtoiAndSaturates)
{
    struct Case
    {
        const char* text;
        std::vector<int> parts;
    };

    // "" gives no parts, but "." gives two zero parts. "2147483647.2147483648" shows the clamp:
    // the second part is one past INT_MAX, so it reads as INT_MAX.
    const Case cases[] = {
        { "", {} },
        { "0.4.0", { 0, 4, 0 } },
        { "1.2", { 1, 2 } },
        { "0.10.0", { 0, 10, 0 } },
        { "1..2", { 1, 0, 2 } },
        { ".", { 0, 0 } },
        { "1.0-rc1", { 1, 0 } },
        { "0-beta", { 0 } },
        { "beta.3", { 0, 3 } },
        { " 7. -2.+3", { 7, -2, 3 } },
        { "\t\n12abc", { 12 } },
        { "99999999999999999999.1", { INT_MAX, 1 } },
        { "-99999999999999999999", { INT_MIN } },
        { "2147483647.2147483648", { INT_MAX, INT_MAX } },
        { "-2147483648", { INT_MIN } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseVersion (c.text), c.parts) << c.text;
}

TEST (VersionNumbers, NewerComparesPartByPartWithMissingPartsZero)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool newer;
    };

    // Missing parts count as zero, so "0.4" and "0.4.0" are equal both ways. "1.0-rc1" reads as
    // {1,0}, which equals "1.0" and so is not newer. The last case saturates to INT_MAX, which
    // beats 2147483646.
    const Case cases[] = {
        { "0.10.0", "0.9.5", true },  { "0.9.5", "0.10.0", false }, { "0.4.0", "0.4.0", false },
        { "0.4", "0.4.0", false },    { "0.4.0", "0.4", false },    { "1.2.0.1", "1.2", true },
        { "1.0-rc1", "1.0", false },  { "1.0-rc1", "0.9", true },   { "2", "1.99.99", true },
        { "", "0", false },           { "0.0.1", "", true },        { "99999999999999999999", "2147483646", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST (ReleaseList, PicksTheHighestTagThatIsThePrefixAndADigit)
{
    struct Case
    {
        const char* json;
        const char* latest;
    };

    // Ties keep the earlier tag. The prefix match is case-sensitive and needs a digit right after
    // it, so "v", "vX.1" and "V9.0" are all skipped. Entries that are not objects with a tag_name
    // are ignored.
    const Case cases[] = {
        { R"([{"tag_name":"v0.4.0"},{"tag_name":"v0.10.0"},{"tag_name":"v0.9.5"}])", "v0.10.0" },
        { R"([{"tag_name":"v1.2"},{"tag_name":"v1.2.0"}])", "v1.2" },      // equal: the first stays
        { R"([{"tag_name":"v1.0-rc1"},{"tag_name":"v1.0.1"}])", "v1.0.1" },
        { R"([{"tag_name":"v"},{"tag_name":"vX.1"},{"tag_name":"V9.0"},{"tag_name":"9.0"},{"tag_name":"release-9"}])", "" },
        { R"([{"tag_name":"v"},{"tag_name":"v0.1"},{"tag_name":"V9.0"}])", "v0.1" },
        { R"([{"name":"no tag"},7,"v9.0",[],{"tag_name":"v0.2"}])", "v0.2" },
        { R"({"tag_name":"v9.0"})", "" },                                // not an array
        { R"({"message":"Not Found"})", "" },
        { "[]", "" },
        { "", "" },
        { "not json", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findLatestRelease (c.json, "v"), juce::String (c.latest)) << c.json;
}

TEST (ReleaseList, SeesOnlyWhatTheListHolds)
{
    // One page holds 30 releases; a 31st is never asked for, so a list of 30 decides.
    juce::String json ("[");

    // Tags v0.0 to v0.29 are compared by number. A text comparison would rank "v0.9" above
    // "v0.29".
    for (int i = 0; i < 30; ++i)
        json << (i > 0 ? "," : "") << "{\"tag_name\":\"v0." << i << "\"}";

    EXPECT_EQ (findLatestRelease (json + "]", "v"), "v0.29");
}

TEST (ReleaseList, RefusesDeepNestingWithoutParsing)
{
    const auto deep = juce::String::repeatedString ("[", 100000);
    EXPECT_FALSE (isJsonNestingWithin (deep, 64));
    EXPECT_EQ (findLatestRelease (deep, "v"), "");

    // Sixty-four levels are fine; sixty-five are not. Brackets inside strings do not count.
    const auto nested = [] (int depth)
    {
        // nested(d) opens the outer array, then d-1 arrays each inside the one before, and closes
        // them all. Its deepest level is therefore d.
        return "[{\"tag_name\":\"v1.0\",\"x\":\"[[[[{{\\\"[[\",\"y\":'[[[['}"
               + juce::String::repeatedString (",[0", depth - 1) + juce::String::repeatedString ("]", depth - 1) + "]";
    };

    // At exactly the limit the list still parses. One level more is refused, and the result is
    // empty.
    EXPECT_TRUE (isJsonNestingWithin (nested (64), 64));
    EXPECT_EQ (findLatestRelease (nested (64), "v"), "v1.0");
    EXPECT_FALSE (isJsonNestingWithin (nested (65), 64));
    EXPECT_EQ (findLatestRelease (nested (65), "v"), "");
}
