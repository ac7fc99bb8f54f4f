#include "update/ReleaseList.h"

#include "update/SafeJson.h"
#include "update/UpdateSettings.h"
#include "update/VersionNumbers.h"

namespace update
{
juce::String findLatestRelease (const juce::String& jsonText, const juce::String& tagPrefix)
{
    const auto parsed = parseJsonSafely (jsonText, maxReleaseListNesting);
    const auto* releases = parsed.getArray();

    if (releases == nullptr)
        return {};

    juce::String latest, best;

    for (const auto& release : *releases)
    {
        // A var that is no object gives a void property, and a void var gives an empty string.
        const auto tag = release.getProperty ("tag_name", {}).toString();

        if (! tag.startsWith (tagPrefix))
            continue;

        const auto version = tag.substring (tagPrefix.length());

        if (version[0] < '0' || version[0] > '9')
            continue;

        if (latest.isEmpty() || isNewerVersion (version, best))
        {
            latest = tag;
            best = version;
        }
    }

    return latest;
}
} // namespace update
