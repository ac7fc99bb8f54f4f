#pragma once

#include <juce_core/juce_core.h>

namespace update
{
// Where the update check asks for the project's releases and where it sends the user. The
// compiled-in values come from defaultUpdateSettings(); tests point the addresses elsewhere.
struct UpdateSettings
{
    juce::String apiBaseUrl; // scheme and host of the service's REST interface
    juce::String webBaseUrl; // scheme and host of the service's web pages
    juce::String owner;
    juce::String project;
    juce::String tagPrefix;  // a release tag is this prefix followed by the version
    juce::String productName;
    juce::String productVersion;
    int timeoutMs = 30000;   // for the whole release request

    // The first page of at most 30 releases, as a JSON array.
    juce::URL getReleaseListUrl() const;

    // The project's human-readable releases page; a release's own page is below it at "/tag/".
    juce::String getReleasesPageUrl() const;
};

UpdateSettings defaultUpdateSettings();

// Release lists larger than this are not read.
inline constexpr int maxReleaseListBytes = 4 * 1024 * 1024;

// Release lists nesting arrays and objects deeper than this are not parsed.
inline constexpr int maxReleaseListNesting = 64;
} // namespace update
