/*
 * Checks the embedded-resource helpers: embeddedResourceHash gives fixed values for known names,
 * pianoSampleNames is sorted by name with distinct hashes and the expected count of hard samples
 * and end names, and findEmbeddedResource returns BinaryData's own pointer and size for a piano
 * sample but nullptr and size 0 for null, empty, non-piano or suffix-less names.
 */
#include "instruments/EmbeddedResources.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

TEST (EmbeddedResources, HashOfAName)
{
    EXPECT_EQ (embeddedResourceHash ("p021_hard_ogg"), 0xADADCC7Bu);
    EXPECT_EQ (embeddedResourceHash ("p060_soft_ogg"), 0x54A2A21Fu);
    EXPECT_EQ (embeddedResourceHash (""), 0u);
    // Bytes above 127 count as negative.
    EXPECT_EQ (embeddedResourceHash ("\xff"), 0xFFFFFFFFu);
}

TEST (EmbeddedResources, PianoNamesCoverTheLayoutInNameOrder)
{
    EXPECT_TRUE (std::is_sorted (pianoSampleNames.begin(), pianoSampleNames.end(),
                                 [] (const char* a, const char* b) { return std::string (a) < b; }));

    // A set keeps one copy of each hash, so a size of 66 means no two piano names share a hash.
    std::set<std::uint32_t> hashes;
    int hard = 0;
    for (const auto* name : pianoSampleNames)
    {
        hashes.insert (embeddedResourceHash (name));
        hard += std::string (name).find ("_hard_") != std::string::npos ? 1 : 0;
    }

    EXPECT_EQ (hashes.size(), 66u);
    EXPECT_EQ (hard, 36);
    EXPECT_STREQ (pianoSampleNames.front(), "p021_hard_ogg");
    EXPECT_STREQ (pianoSampleNames.back(), "p108_soft_ogg");
}

TEST (EmbeddedResources, LookupServesPianoSamplesOnly)
{
    int size = -1;

    for (const char* name : { static_cast<const char*> (nullptr), "", "p060_hard_ogg", "logo_png", "SpaceGroteskMedium_ttf", "p060_soft" })
    {
        // Reset before each call so the check shows the lookup itself wrote 0, not a value left
        // from the previous name.
        size = -1;
        EXPECT_EQ (findEmbeddedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }

    int expectedSize = 0;
    const auto* expected = BinaryData::getNamedResource ("p060_soft_ogg", expectedSize);
    EXPECT_EQ (findEmbeddedResource ("p060_soft_ogg", size), expected);
    EXPECT_EQ (size, expectedSize);
}
