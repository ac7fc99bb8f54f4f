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

namespace
{
// Deletes a dialog when its owner goes first. A plug-in's host may close the editor, or end the
// plug-in, while the dialog is open: left behind, the dialog would be painted and focused by the
// plug-in's own message thread while its host tears the plug-in down, and be deleted only among
// JUCE's shutdown objects, after the look and feel it was drawn with. Deletes itself with either.
class DialogOwnerTie final : private juce::ComponentListener
{
public:
    static void tie (juce::Component& dialog, juce::Component& owner) { new DialogOwnerTie (dialog, owner); }

private:
    DialogOwnerTie (juce::Component& dialogToClose, juce::Component& ownerToWatch)
        : dialog (&dialogToClose), owner (&ownerToWatch)
    {
        dialog->addComponentListener (this);
        owner->addComponentListener (this);
    }

    void componentBeingDeleted (juce::Component& goner) override
    {
        dialog->removeComponentListener (this);
        owner->removeComponentListener (this);

        // JUCE's modal manager sees the dialog go and neither deletes it again nor calls back with a
        // choice the user never made (a closed dialog answers 0, which does nothing).
        if (&goner == owner)
            delete dialog;

        delete this;
    }

    juce::Component* const dialog;
    juce::Component* const owner;
};
} // namespace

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
    }
    else
    {
        // With two buttons the first answers 1, the second and a closed box 0.
        juce::AlertWindow::showAsync (options,
                                      [address = dialog.addressForFirstButton, open = std::move (openAddress)] (int choice)
                                      {
                                          if (choice == 1 && open != nullptr)
                                              open (address);
                                      });
    }

    // On the message thread the dialog is made and entered its modal state before showAsync returned.
    if (auto* shown = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
        DialogOwnerTie::tie (*shown, owner);
}
} // namespace update
