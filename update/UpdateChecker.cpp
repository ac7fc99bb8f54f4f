#include "update/UpdateChecker.h"

#include "update/CheckInFlight.h"
#include "update/ReleaseList.h"

namespace update
{
juce::String fetchReleaseListText (const UpdateSettings& settings)
{
    // The connection time-out also stops a transfer that stalls; the deadline bounds one that
    // trickles.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + settings.timeoutMs;

    // Made here rather than by URL::createInputStream, so that JUCE's shutdown can cancel it while it
    // connects as well as while it reads.
    auto stream = std::make_unique<juce::WebInputStream> (settings.getReleaseListUrl(), false);
    stream->withConnectionTimeout (settings.timeoutMs);
    const checkInFlight::RequestInFlight inFlight (*stream);

    if (inFlight.isCancelled() || ! stream->connect (nullptr))
        return {};

    juce::MemoryOutputStream body;
    char buffer[1024];

    while (! stream->isExhausted())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return {};

        const int bytesRead = stream->read (buffer, (int) sizeof (buffer));

        if (bytesRead <= 0)
            break;

        if (body.getDataSize() + (size_t) bytesRead > (size_t) maxReleaseListBytes)
            return {};

        body.write (buffer, (size_t) bytesRead);
    }

    if (stream->isError())
        return {};

    return body.toString();
}

UpdateResult fetchReleases (const UpdateSettings& settings)
{
    return { findLatestRelease (fetchReleaseListText (settings), settings.tagPrefix),
             settings.tagPrefix, settings.productName, settings.productVersion };
}

// What a posted result needs on the message thread; shared with the update thread so that the
// checker itself may be gone when the result arrives.
struct UpdateChecker::Receiver
{
    std::atomic<bool> alive { true };
    juce::String releasesPageUrl;
    BrowserLauncher openAddress;
    DialogPresenter presentDialog;
};

UpdateChecker::UpdateChecker (DialogPresenter presentDialog, UpdateSettings settingsToUse, BrowserLauncher openAddress)
    : settings (std::move (settingsToUse)), receiver (std::make_shared<Receiver>())
{
    receiver->releasesPageUrl = settings.getReleasesPageUrl();
    receiver->openAddress = std::move (openAddress);
    receiver->presentDialog = std::move (presentDialog);
}

UpdateChecker::~UpdateChecker()
{
    receiver->alive = false;
}

bool UpdateChecker::isCheckRunning() noexcept
{
    return checkInFlight::isRunning();
}

bool UpdateChecker::launchUpdateCheck()
{
    if (! checkInFlight::begin())
        return false;

    const bool started = juce::Thread::launch ([settingsCopy = settings, target = receiver]() mutable
    {
        auto result = fetchReleases (settingsCopy);

        juce::MessageManager::callAsync ([result = std::move (result), target]
        {
            if (! target->alive)
                return;

            target->presentDialog (chooseUpdateDialog (result, target->releasesPageUrl), target->openAddress);
        });

        // Everything of the check's that refers to JUCE goes before JUCE's shutdown may go on.
        target.reset();
        settingsCopy = {};
        checkInFlight::end();
    });

    if (! started)
        checkInFlight::end();

    return started;
}
} // namespace update
