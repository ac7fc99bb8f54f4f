/*
 * Builds the compiled-in update settings and derives the two addresses the update check uses from
 * them: the REST list of releases with its page size, and the releases page people open in a
 * browser.
 */
#include "update/UpdateSettings.h"

#include "engine/ProductInfo.h"

namespace update
{
UpdateSettings defaultUpdateSettings()
{
    UpdateSettings settings;
    settings.apiBaseUrl = "https://api.github.com";
    settings.webBaseUrl = "https://github.com";
    settings.owner = "quor-audio";
    settings.project = "quor-vazad-zindler";
    settings.tagPrefix = "v";
    settings.productName = product::name;
    settings.productVersion = product::version;
    return settings;
}

juce::URL UpdateSettings::getReleaseListUrl() const
{
    // With owner o and project p this gives apiBaseUrl followed by
    // "/repos/o/p/releases?per_page=30".
    return juce::URL (apiBaseUrl + "/repos/" + owner + "/" + project + "/releases")
        .withParameter ("per_page", "30");
}

juce::String UpdateSettings::getReleasesPageUrl() const
{
    return webBaseUrl + "/" + owner + "/" + project + "/releases";
}
} // namespace update
