#include "update/UpdateChecker.h"

#include "update/ReleaseList.h"

#include <atomic>

namespace update
{
namespace
{
std::atomic<bool> checkRunning { false };
} // namespace

juce::String fetchReleaseListText (const UpdateSettings& settings)
{
    // The connection time-out also stops a transfer that stalls; the deadline bounds one that
    // trickles.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + settings.timeoutMs;

    auto stream = settings.getReleaseListUrl().createInputStream (
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
            .withConnectionTimeoutMs (settings.timeoutMs));

    if (stream == nullptr)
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

    if (auto* web = dynamic_cast<juce::WebInputStream*> (stream.get()); web != nullptr && web->isError())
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
    return checkRunning.load();
}

bool UpdateChecker::launchUpdateCheck()
{
    bool expected = false;

    if (! checkRunning.compare_exchange_strong (expected, true))
        return false;

    const bool started = juce::Thread::launch ([settingsCopy = settings, target = receiver]
    {
        auto result = fetchReleases (settingsCopy);
        checkRunning = false;

        juce::MessageManager::callAsync ([result = std::move (result), target]
        {
            if (! target->alive)
                return;

            target->presentDialog (chooseUpdateDialog (result, target->releasesPageUrl), target->openAddress);
        });
    });

    if (! started)
        checkRunning = false;

    return started;
}
} // namespace update
