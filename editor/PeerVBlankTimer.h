#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor
{
// JUCE 7.0.5 on X11 paints a window, and calls its vertical-blank listeners, from a timer that the
// window's peer runs at the display's rate from its making to its end, whether the window is seen
// or not. The peer (re)starts that timer at the display's rate whenever it takes in its window's
// bounds, and stops it for a rate that is not positive; so these make it take in its bounds once,
// with every display's rate set below zero for that moment (to stop) or as it is (to restart).
// Nothing is painted while the timer is stopped: it is for windows with nothing to paint only
// (editor/WindowFrames.h). Message thread only. Elsewhere the system drives the frames: nothing is
// stopped, and stopPeerVBlankTimer says so by returning false.
bool stopPeerVBlankTimer (juce::ComponentPeer& peer);
void restartPeerVBlankTimer (juce::ComponentPeer& peer);
} // namespace editor
