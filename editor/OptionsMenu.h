#pragma once

#include "update/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The options menu: "Check for Updates...", a separator, "About <product>...". The items carry
// their actions; the menu's result is not read.
juce::PopupMenu createOptionsMenu (std::function<void()> checkForUpdates, std::function<void()> showAbout);

// Shows the options menu attached to the button. The checker must outlive the menu (the editor
// owns both).
void showOptionsMenu (juce::Component& optionsButton, update::UpdateChecker& checker);

// The About action: the About dialog with the product's title.
void showAboutQuor();
