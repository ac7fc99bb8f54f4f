#pragma once

#include "update/UpdateDialogs.h"
#include "update/UpdateSettings.h"

#include <memory>

namespace update
{
// The text of the release list, read with the settings' time-out for the whole request. Empty
// when the request fails, times out, answers with more than maxReleaseListBytes or is cancelled
// by JUCE's shutdown.
juce::String fetchReleaseListText (const UpdateSettings& settings);

// One check's work on the update thread: the request and the choice of the newest release.
UpdateResult fetchReleases (const UpdateSettings& settings);

// Checks for a newer release on a background thread and hands the result's dialog to the
// presenter. At most one check runs at a time in the process. A result that arrives after its
// checker was destroyed is dropped, so nothing of a closed editor is reached. JUCE's shutdown
// cancels a check in flight, which ends at once whatever the network does, and waits a moment for
// its thread to be done with JUCE; no result is posted after that.
class UpdateChecker
{
public:
    using DialogPresenter = std::function<void (const UpdateDialog&, BrowserLauncher)>;

    explicit UpdateChecker (DialogPresenter presentDialog,
                            UpdateSettings settings = defaultUpdateSettings(),
                            BrowserLauncher openAddress = launchInDefaultBrowser);
    ~UpdateChecker();

    // Message thread. Starts a check and returns at once; false when a check is still running or
    // the thread could not be started.
    bool launchUpdateCheck();

    // True while some check in the process is waiting for its answer.
    static bool isCheckRunning() noexcept;

private:
    struct Receiver;

    UpdateSettings settings;
    std::shared_ptr<Receiver> receiver;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
} // namespace update
