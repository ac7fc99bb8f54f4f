#pragma once

#include "window/MillisecondClock.h"
#include "window/XWatchConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace window
{
// Whether a component's window can be seen: viewable (mapped, inside windows that are all mapped)
// and not minimised. JUCE 7.0.5 on X11 reports none of this (isShowing asks only whether the window
// is iconified, with a round trip on JUCE's connection), so the window's own events are watched on
// the process's X connection of its own (window/XWatchConnection.h): its mapping, its becoming
// viewable again, its reparenting and its window manager's state. Nothing is asked of windows that
// are not the program's own: the viewable state of its own window already accounts for every window
// it lies in. Only a window hidden through one it lies in (a host's view, a window manager's frame)
// is told nothing; the owner asks (check) where it does work anyway, on its ticks.
//
// Changes are told from the message loop, never from inside check. Without a window, without an X
// server, or on a system other than X11's, the window counts as on screen. Message thread only.
class WindowVisibility : private juce::ComponentListener,
                         private juce::AsyncUpdater
{
public:
    // check asks the server at most this often: a hidden host's view is noticed within this time,
    // and the window costs one request a second while on screen.
    static constexpr double checkIntervalMs = 1000.0;

    // onChange is called with the new state whenever it changes. The owner must outlive the watcher.
    WindowVisibility (juce::Component& owner, std::function<void (bool onScreen)> onChange, MillisecondClock clock = {});
    ~WindowVisibility() override;

    bool isOnScreen() const noexcept { return onScreen; }

    // While on screen: asks the server whether the window is still viewable, unless it was asked
    // within the check interval. One round trip on the watch connection.
    void check();

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void handleAsyncUpdate() override;
    void followPeer();
    void windowEvent (const XWatchConnection::Event& event);
    void update (bool askIconic);

    juce::Component& owner;
    const std::function<void (bool)> onChange;
    const MillisecondClock clock;
    std::unique_ptr<XWatchConnection::Share> connection;
    unsigned long window = 0;
    bool onScreen = true;
    bool iconic = false;
    double lastAsked = 0.0;
};
} // namespace window
