#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace update
{
// What one update check found, carried by value from the update thread to the message thread.
struct UpdateResult
{
    juce::String latestTag; // the highest release's whole tag, or empty when none was found
    juce::String tagPrefix;
    juce::String productName;
    juce::String productVersion;
};

enum class UpdateDialogKind
{
    updateAvailable,
    upToDate,
    unreachable
};

// The dialog a result leads to: its texts, and the address its first button opens (empty when
// the first button opens nothing).
struct UpdateDialog
{
    UpdateDialogKind kind = UpdateDialogKind::unreachable;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon;
    juce::String title;
    juce::String message;
    juce::StringArray buttons;
    juce::String addressForFirstButton;
};

UpdateDialog chooseUpdateDialog (const UpdateResult& result, const juce::String& releasesPageUrl);

// The page of one release. The tag comes from outside, and on some systems the address is handed
// to a shell, so a tag other than the prefix, a digit and then only letters, digits, '.', '-', '+'
// or '_' gives the releases page instead; an accepted tag is percent-encoded.
juce::String releaseTagPageUrl (const juce::String& releasesPageUrl, const juce::String& tag,
                                const juce::String& tagPrefix);

using BrowserLauncher = std::function<void (const juce::String& address)>;

// Opens the address with JUCE's launchInDefaultBrowser.
void launchInDefaultBrowser (const juce::String& address);

// Shows the dialog asynchronously, centred on the window that holds the owner (its top-level
// component: the standalone application's window, or a plug-in's editor in its host). When its
// first button is pressed and it has an address, the address goes to openAddress. The dialog is
// deleted at once when the owner is deleted before it (a plug-in's editor closed by its host).
void showUpdateDialog (const UpdateDialog& dialog, BrowserLauncher openAddress, juce::Component& owner);
} // namespace update
