#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace window
{
// The rate assumed for a display whose refresh rate the system does not tell (an X server
// without a window manager's work area, such as a virtual frame buffer). JUCE then dispatches
// a window's repaints 100 times a second; 60 is what most screens show, and the editor's
// fastest motion (16 ms animation frames) needs no more.
inline constexpr double assumedRefreshRateHz = 60.0;

// Gives every display of unknown refresh rate the assumed one; known rates are kept.
void assumeRefreshRateWhereUnknown (juce::Array<juce::Displays::Display>& displays);

// The same for the desktop's displays. A window takes its displays' rate when it is first
// shown, so this is called before the standalone window appears.
void assumeDesktopRefreshRateWhereUnknown();
} // namespace window
