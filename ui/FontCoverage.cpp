/*
 * Lists the characters a font file's Unicode character map sends to a glyph other than 0.
 * getMappedCharacters finds the cmap table through findTable, keeps the first format 12 and the
 * first format 4 Unicode subtable, and has readFormat12 or readFormat4 append each covered code
 * point. The list is then sorted and stripped of duplicates. Every read goes through Bytes, so a
 * truncated or damaged file ends in an empty result instead of a read past the end.
 */
#include "ui/FontCoverage.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace ui
{
namespace
{
// Highest Unicode code point; a format 12 group ending above it rejects the whole map.
constexpr std::uint32_t maxCodePoint = 0x10ffff;

// Big-endian reads that fail (empty optional) past the end instead of reading out of bounds.
struct Bytes
{
    const std::uint8_t* data;
    std::size_t size;

    // Reads count bytes, most significant first. Testing offset > size first keeps size - offset
    // from wrapping; with size 10, read (9, 2) fails because 2 > 1.
    std::optional<std::uint32_t> read (std::size_t offset, int count) const
    {
        if (offset > size || (std::size_t) count > size - offset)
            return {};
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | data[offset + (std::size_t) i];
        return value;
    }

    std::optional<std::uint32_t> u16 (std::size_t offset) const { return read (offset, 2); }
    std::optional<std::uint32_t> u32 (std::size_t offset) const { return read (offset, 4); }
};

// Walks the table directory after the 12-byte header, 16 bytes per record with the tag at 0 and
// the table offset at 8, and returns the offset of the first matching record. It is empty for an
// unknown version, a short file or no match.
std::optional<std::size_t> findTable (const Bytes& font, std::uint32_t tag)
{
    const auto version = font.u32 (0);
    const auto numTables = font.u16 (4);
    if (! version || ! numTables || (*version != 0x00010000 && *version != 0x4f54544f /* OTTO */ && *version != 0x74727565 /* true */))
        return {};

    for (std::size_t i = 0; i < *numTables; ++i)
    {
        const std::size_t record = 12 + 16 * i;
        const auto recordTag = font.u32 (record);
        const auto offset = font.u32 (record + 8);
        if (! recordTag || ! offset)
            return {};
        if (*recordTag == tag)
            return *offset;
    }
    return {};
}

// Segments are parallel arrays of end codes, a two-byte pad, start codes, deltas and range
// offsets, each segCount long; with segCountX2 = 4 the end codes start at table + 14 and the start
// codes at table + 20. A code maps to code + delta, or through glyphIdArray when its range offset
// is non-zero, and is kept when the result modulo 65536 is not 0.
bool readFormat4 (const Bytes& font, std::size_t table, std::vector<juce::juce_wchar>& out)
{
    const auto segCountX2 = font.u16 (table + 6);
    if (! segCountX2 || *segCountX2 % 2 != 0)
        return false;

    const std::size_t segCount = *segCountX2 / 2;
    const std::size_t ends = table + 14, starts = ends + 2 * segCount + 2;
    const std::size_t deltas = starts + 2 * segCount, rangeOffsets = deltas + 2 * segCount;

    for (std::size_t i = 0; i < segCount; ++i)
    {
        const auto end = font.u16 (ends + 2 * i), start = font.u16 (starts + 2 * i);
        const auto delta = font.u16 (deltas + 2 * i), rangeOffset = font.u16 (rangeOffsets + 2 * i);
        if (! end || ! start || ! delta || ! rangeOffset || *start > *end)
            return false;

        // 0xffff itself is never listed.
        for (std::uint32_t c = *start; c <= *end && c != 0xffff; ++c)
        {
            std::uint32_t glyph = c;
            if (*rangeOffset != 0)
            {
                // The offset counts from the idRangeOffset entry itself into glyphIdArray.
                const auto fromArray = font.u16 (rangeOffsets + 2 * i + *rangeOffset + 2 * (c - *start));
                if (! fromArray)
                    return false;
                glyph = *fromArray;
                if (glyph == 0)
                    continue;
            }
            if (((glyph + *delta) & 0xffff) != 0)
                out.push_back ((juce::juce_wchar) c);
        }
    }
    return true;
}

bool readFormat12 (const Bytes& font, std::size_t table, std::vector<juce::juce_wchar>& out)
{
    const auto numGroups = font.u32 (table + 12);
    if (! numGroups)
        return false;

    // Each 12-byte group maps start..end to consecutive glyphs from startGlyph; a code is left out
    // when its glyph works out to 0, as the first code of a group starting at glyph 0 does.
    for (std::size_t i = 0; i < *numGroups; ++i)
    {
        const std::size_t group = table + 16 + 12 * i;
        const auto start = font.u32 (group), end = font.u32 (group + 4), startGlyph = font.u32 (group + 8);
        if (! start || ! end || ! startGlyph || *start > *end || *end > maxCodePoint)
            return false;
        // Overlapping groups could otherwise make the list grow without bound.
        if (out.size() + (*end - *start) > maxCodePoint + 1)
            return false;

        for (std::uint32_t c = *start; c <= *end; ++c)
            if (*startGlyph + (c - *start) != 0)
                out.push_back ((juce::juce_wchar) c);
    }
    return true;
}
} // namespace

std::vector<juce::juce_wchar> getMappedCharacters (const void* fontData, std::size_t size)
{
    if (fontData == nullptr)
        return {};

    const Bytes font { static_cast<const std::uint8_t*> (fontData), size };
    const auto cmap = findTable (font, 0x636d6170 /* cmap */);
    if (! cmap)
        return {};

    const auto numSubtables = font.u16 (*cmap + 2);
    if (! numSubtables)
        return {};

    // The Unicode subtables: platform 0 (any), or Windows with encoding 1 (BMP) or 10 (full).
    // A full-range format 12 map is preferred to a BMP-only format 4 one.
    std::optional<std::size_t> format4, format12;
    for (std::size_t i = 0; i < *numSubtables; ++i)
    {
        const std::size_t record = *cmap + 4 + 8 * i;
        const auto platform = font.u16 (record), encoding = font.u16 (record + 2), offset = font.u32 (record + 4);
        if (! platform || ! encoding || ! offset)
            return {};
        if (! (*platform == 0 || (*platform == 3 && (*encoding == 1 || *encoding == 10))))
            continue;

        const std::size_t table = *cmap + *offset;
        const auto format = font.u16 (table);
        // A failed format read compares unequal to both 4 and 12, so that subtable is skipped;
        // later subtables of an already found format are ignored.
        if (format == 4u && ! format4)
            format4 = table;
        else if (format == 12u && ! format12)
            format12 = table;
    }

    std::vector<juce::juce_wchar> characters;
    const bool read = format12 ? readFormat12 (font, *format12, characters)
                               : format4 && readFormat4 (font, *format4, characters);
    if (! read)
        return {};

    // Segments or groups may overlap, so sorting and removing duplicates gives callers an
    // ascending list with no repeats.
    std::sort (characters.begin(), characters.end());
    characters.erase (std::unique (characters.begin(), characters.end()), characters.end());
    return characters;
}
} // namespace ui
