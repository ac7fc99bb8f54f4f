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
// watcher's own, whose events come in with the message loop. It also passes on the server's
// exposures of the window (parts of it uncovered, which JUCE repaints at its next frame).
//
// Without a window, without an X server, or on a system other than X11's, the window counts as on
// screen. Message thread only.
class WindowVisibility : private juce::ComponentListener
{
public:
    // onChange is called with the new state whenever it changes. The owner must outlive the watcher.
    WindowVisibility (juce::Component& owner, std::function<void (bool onScreen)> onChange,
                      std::function<void()> onExposed);
    ~WindowVisibility() override;

    bool isOnScreen() const noexcept { return onScreen; }

    // Takes in the news that has arrived, ahead of the message loop.
    void poll();

private:
    struct Connection;

    void componentParentHierarchyChanged (juce::Component&) override;
    void followPeer();
    void update();

    juce::Component& owner;
    const std::function<void (bool)> onChange;
    const std::function<void()> onExposed;
    std::unique_ptr<Connection> connection;
    bool onScreen = true;
};
} // namespace editor
