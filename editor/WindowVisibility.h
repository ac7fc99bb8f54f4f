#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace editor
{
// Whether a component's window can be seen: mapped, inside windows that are all mapped, and not
// minimised. JUCE 7.0.5 on X11 reports none of this (isShowing asks only whether the window is
// iconified, and a window unmapped by the window manager or any other client looks as shown as
// before), so the window and every window it lies in are watched through an X connection of the
// watcher's own, whose events come in with the message loop.
//
// While the window is off screen nothing is painted in it: the watcher stops the timer that JUCE
// paints the window from (editor/PeerVBlankTimer.h). It restarts the timer and tells the owner in
// one go when the window returns, so whatever the owner asks to repaint then is in the first frame.
//
// Without a window, or without an X server, the window counts as on screen. Message thread only.
class WindowVisibility : private juce::ComponentListener
{
public:
    // Called with the new state whenever it changes. The owner must outlive the watcher.
    WindowVisibility (juce::Component& owner, std::function<void (bool onScreen)> onChange);
    ~WindowVisibility() override;

    bool isOnScreen() const noexcept { return onScreen; }

private:
    struct Connection;

    void componentParentHierarchyChanged (juce::Component&) override;
    void followPeer();
    void readEvents();
    void update();
    void parkWhileHidden();

    juce::Component& owner;
    const std::function<void (bool)> onChange;
    std::unique_ptr<Connection> connection;
    juce::VBlankAttachment vblankWhileHidden;
    bool onScreen = true;
};
} // namespace editor
