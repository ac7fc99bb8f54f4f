/*
 * Turns version texts into lists of integers and orders two versions by those lists.
 * compareVersions parses both texts with parseVersion and compares them part by part, and
 * isNewerVersion only tests the sign of that comparison.
 */
#include "update/VersionNumbers.h"

#include <algorithm>
#include <climits>

namespace update
{
namespace
{
bool isAsciiSpace (juce::juce_wchar c) noexcept
{
    // Space, plus the control characters from tab through carriage return, which is the set
    // isspace accepts in the C locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// atoi's reading of one piece, clamped to the int range while the digits are read.
int readLeadingInteger (juce::String::CharPointerType p)
{
    while (isAsciiSpace (*p))
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    // The bound is one above INT_MAX so that a negative number can reach INT_MIN; a positive
    // result is clamped once more at the end.
    constexpr long long limit = static_cast<long long> (INT_MAX) + 1; // |INT_MIN|
    long long magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min (limit, magnitude * 10 + static_cast<long long> (*p - '0'));

    // "-2147483648" negates exactly to INT_MIN; "-99999999999" saturates to the same value.
    if (negative)
        return static_cast<int> (-magnitude);

    return static_cast<int> (std::min (magnitude, static_cast<long long> (INT_MAX)));
}
} // namespace

std::vector<int> parseVersion (const juce::String& text)
{
    std::vector<int> parts;

    if (text.isEmpty())
        return parts;

    for (int start = 0;;)
    {
        // A trailing dot leaves an empty last piece, which is read as 0: "1." gives {1, 0}, and
        // ".5" gives {0, 5}.
        const int dot = text.indexOfChar (start, '.');
        const auto piece = dot < 0 ? text.substring (start) : text.substring (start, dot);
        parts.push_back (readLeadingInteger (piece.getCharPointer()));

        if (dot < 0)
            return parts;

        start = dot + 1;
    }
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto partsA = parseVersion (a);
    const auto partsB = parseVersion (b);
    const auto count = std::max (partsA.size(), partsB.size());

    // For "1.2" against "1.2.0", the third part of the first version counts as 0, so the result is
    // 0.
    for (size_t i = 0; i < count; ++i)
    {
        const int x = i < partsA.size() ? partsA[i] : 0;
        const int y = i < partsB.size() ? partsB[i] : 0;

        if (x != y)
            return x < y ? -1 : 1;
    }

    return 0;
}

bool isNewerVersion (const juce::String& a, const juce::String& b)
{
    return compareVersions (a, b) > 0;
}
} // namespace update
