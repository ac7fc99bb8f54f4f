#include "update/UpdateDialogs.h"

#include "update/VersionNumbers.h"

namespace update
{
namespace
{
bool isSafeTagCharacter (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '.' || c == '-' || c == '+' || c == '_';
}

bool isSafeTag (const juce::String& tag, const juce::String& tagPrefix)
{
    if (! tag.startsWith (tagPrefix))
        return false;

    const auto rest = tag.substring (tagPrefix.length());

    if (rest[0] < '0' || rest[0] > '9')
        return false;

    for (auto p = rest.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isSafeTagCharacter (*p))
            return false;

    return true;
}
} // namespace

juce::String releaseTagPageUrl (const juce::String& releasesPageUrl, const juce::String& tag,
                                const juce::String& tagPrefix)
{
    if (! isSafeTag (tag, tagPrefix))
        return releasesPageUrl;

    return releasesPageUrl + "/tag/" + juce::URL::addEscapeChars (tag, true);
}

UpdateDialog chooseUpdateDialog (const UpdateResult& result, const juce::String& releasesPageUrl)
{
    UpdateDialog dialog;

    if (result.latestTag.isEmpty())
    {
        dialog.kind = UpdateDialogKind::unreachable;
        dialog.icon = juce::MessageBoxIconType::WarningIcon;
        dialog.title = "Check for Updates";
        dialog.message = "Couldn't reach GitHub. Open the releases page instead?";
        dialog.buttons = { "Open", "Close" };
        dialog.addressForFirstButton = releasesPageUrl;
        return dialog;
    }

    const auto version = result.latestTag.substring (result.tagPrefix.length());

    if (isNewerVersion (version, result.productVersion))
    {
        dialog.kind = UpdateDialogKind::updateAvailable;
        dialog.title = "Update Available";
        dialog.message = result.productName + " " + version + " is available (you have "
                         + result.productVersion + ").";
        dialog.buttons = { "Get It", "Later" };
        dialog.addressForFirstButton = releaseTagPageUrl (releasesPageUrl, result.latestTag, result.tagPrefix);
        return dialog;
    }

    dialog.kind = UpdateDialogKind::upToDate;
    dialog.title = "Check for Updates";
    dialog.message = "You're up to date. " + result.productName + " " + result.productVersion + ".";
    dialog.buttons = { TRANS ("OK") };
    return dialog;
}

void launchInDefaultBrowser (const juce::String& address)
{
    juce::URL (address).launchInDefaultBrowser();
}

void showUpdateDialog (const UpdateDialog& dialog, BrowserLauncher openAddress, juce::Component& owner)
{
    // Without a component of its own, an alert window centres on whichever JUCE window is active
    // at that moment, or else on the screen: never on a plug-in's editor, whose host window is no
    // JUCE window, nor on the application's window while the application is in the background.
    auto options = juce::MessageBoxOptions()
                       .withIconType (dialog.icon)
                       .withTitle (dialog.title)
                       .withMessage (dialog.message)
                       .withAssociatedComponent (owner.getTopLevelComponent());

    for (const auto& button : dialog.buttons)
        options = options.withButton (button);

    if (dialog.addressForFirstButton.isEmpty())
    {
        juce::AlertWindow::showAsync (options, static_cast<juce::ModalComponentManager::Callback*> (nullptr));
        return;
    }

    // With two buttons the first answers 1, the second and a closed box 0.
    juce::AlertWindow::showAsync (options,
                                  [address = dialog.addressForFirstButton, open = std::move (openAddress)] (int choice)
                                  {
                                      if (choice == 1 && open != nullptr)
                                          open (address);
                                  });
}
} // namespace update
