#pragma once

#include "editor/WindowVisibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace editor
{
// Runs the frames of the owner's window only while they can paint something. JUCE 7.0.5 on X11
// paints a window, and calls its vertical-blank listeners, only at frames that a timer of its peer
// sends at the display's rate (60 a second here) whether or not anything is to be painted, or the
// window seen. So the frames are stopped (editor/PeerVBlankTimer.h) while the window is off screen
// (editor/WindowVisibility.h), and while it is on screen once a number of frames have passed without
// any repaint asked of the window: by any of its components (seen through a pass-through cached
// image on the window's top-level component) or by the X server's exposure of a part of it. The
// first repaint asked after that starts the frames again; it is painted at the first frame, one
// frame period later, as it would have been at worst with the frames running.
//
// Starting and stopping go through the message loop, never from inside a repaint or a frame, since
// the peer takes in its bounds on both. A window that the owner leaves, or outlives, gets its frames
// back. Message thread only.
class WindowFrames : private juce::ComponentListener,
                     private juce::AsyncUpdater
{
public:
    // Frames without a repaint before they stop: long enough for a paint that waited for the server
    // to finish the one before to be done.
    static constexpr int quietFramesBeforeStopping = 30;

    // onScreenChanged is called whenever the window leaves the screen or comes back, and
    // onFramesStopped when the frames stop while it is on screen. The owner must outlive this.
    WindowFrames (juce::Component& owner, std::function<void (bool onScreen)> onScreenChanged,
                  std::function<void()> onFramesStopped);
    ~WindowFrames() override;

    bool isOnScreen() const noexcept { return visibility.isOnScreen(); }
    bool areFramesRunning() const noexcept { return stoppedPeer == nullptr; }

private:
    class RepaintWatch;

    void componentParentHierarchyChanged (juce::Component&) override;
    void handleAsyncUpdate() override;
    void frame();
    void repaintAsked();
    void visibilityChanged (bool onScreen);
    bool framesWanted() const noexcept;
    void watchTopLevel();
    void unwatchTopLevel();
    void restartFrames();

    juce::Component& owner;
    const std::function<void (bool)> onScreenChanged;
    const std::function<void()> onFramesStopped;

    juce::Component::SafePointer<juce::Component> watchedTopLevel;
    RepaintWatch* repaintWatch = nullptr;        // owned by the watched top-level component
    juce::ComponentPeer* stoppedPeer = nullptr; // whose frames this stopped (a peer restarts them on a change of bounds)
    bool repaintSinceFrame = false;
    int quietFrames = 0;

    WindowVisibility visibility;
    juce::VBlankAttachment frames;
};
} // namespace editor
