/*
 * Builds the options popup menu, whose two items carry their own actions, shows it asynchronously
 * beside the options button, and opens the About dialog.
 */
#include "editor/OptionsMenu.h"

#include "editor/AboutBox.h"
#include "engine/ProductInfo.h"

juce::PopupMenu createOptionsMenu (std::function<void()> checkForUpdates, std::function<void()> showAbout)
{
    juce::PopupMenu menu;
    menu.addItem ("Check for Updates...", std::move (checkForUpdates));
    menu.addSeparator();
    menu.addItem ("About " + juce::String (product::name) + "...", std::move (showAbout));
    return menu;
}

void showOptionsMenu (juce::Component& optionsButton, update::UpdateChecker& checker)
{
    // The update item's lambda holds the checker by reference, so the checker has to outlive the
    // menu shown here.
    createOptionsMenu ([&checker] { checker.launchUpdateCheck(); }, showAboutQuor)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton));
}

void showAboutQuor()
{
    ui::showAboutDialog ("About " + juce::String (product::name), 20.5f);
}
