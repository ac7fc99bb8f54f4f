#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui
{
// The About box's help text: title line, HOW TO USE, DAW MIDI ROUTING, THE IDEA, GET IN TOUCH and
// the credits. Built once, kept until exit.
const juce::String& getAboutHelpText();

// The About box's content, 820 x 760: logo, separator and the read-only, scrolling help text in
// the given font height.
std::unique_ptr<juce::Component> createAboutComponent (float fontHeight);

// Where the logo goes in a box of the given width; the logo is fitted into it, centred, keeping
// its aspect ratio.
juce::Rectangle<float> getAboutLogoArea (int width);

// The help text's bounds in a box of the given size (empty when the box is too small).
juce::Rectangle<int> getAboutTextArea (int width, int height);

// Opens the About dialog (modal, not resizable, Escape closes it) and returns at once; the dialog
// owns its content and deletes it when closed.
void showAboutDialog (const juce::String& title, float fontHeight);
} // namespace ui
