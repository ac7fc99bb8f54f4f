/*
 * Runs one update check at a time for the process. fetchReleaseListText registers its request with
 * checkInFlight, so that a shutdown can cancel it, and then turns the body into text.
 * fetchReleases picks the newest tag from that text. launchUpdateCheck claims the check slot, does
 * the fetch on a new thread and posts the result through a shared Receiver. The checker's
 * destructor marks the Receiver dead, so a result that arrives late is dropped.
 */
#include "update/UpdateChecker.h"

#include "update/CancellableRequest.h"
#include "update/CheckInFlight.h"
#include "update/ReleaseList.h"

namespace update
{
juce::String fetchReleaseListText (const UpdateSettings& settings)
{
    CancellableRequest request (settings.getReleaseListUrl().toString (true), settings.timeoutMs,
                                (size_t) maxReleaseListBytes);
    // inFlight is declared after request, so it is destroyed first and unregisters the request
    // before the request goes. When a shutdown has already cancelled, the network is never
    // touched.
    const checkInFlight::RequestInFlight inFlight (request);

    if (inFlight.isCancelled())
        return {};

    const auto body = request.perform();
    // A failed request gives empty text, which yields an empty tag and so the "unreachable"
    // dialog.
    return body.has_value() ? juce::String::createStringFromData (body->getData(), (int) body->getSize()) : juce::String();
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
    // Only marks the Receiver; a thread or posted callback that still holds it keeps it alive.
    receiver->alive = false;
}

bool UpdateChecker::isCheckRunning() noexcept
{
    return checkInFlight::isRunning();
}

bool UpdateChecker::launchUpdateCheck()
{
    // While another check runs, this call returns false and starts nothing.
    if (! checkInFlight::begin())
        return false;

    const bool started = juce::Thread::launch ([settingsCopy = settings, target = receiver]() mutable
    {
        auto result = fetchReleases (settingsCopy);

        checkInFlight::postUnlessCancelled ([result = std::move (result), target]
        {
            // A checker destroyed before this callback runs has set alive to false, so nothing is
            // presented.
            if (! target->alive)
                return;

            target->presentDialog (chooseUpdateDialog (result, target->releasesPageUrl), target->openAddress);
        });

        // Everything of the check's that refers to JUCE goes before JUCE's shutdown may go on.
        target.reset();
        settingsCopy = {};
        // end() lets a waiting cancelAndWait return, so it must follow every release above.
        checkInFlight::end();
    });

    // Frees the slot when no thread was started; otherwise every later check would be refused.
    if (! started)
        checkInFlight::end();

    return started;
}
} // namespace update
