/*
 * Tracks whether the owner's native window is on screen. followPeer watches the current peer's
 * handle through a shared X watch connection. Both the connection's events and check's
 * rate-limited poll lead to update, which calls onChange only when the computed state differs from
 * the stored one. The connection is opened on the first nonzero handle and kept after that.
 */
#include "window/WindowVisibility.h"

#include <utility>

namespace window
{
WindowVisibility::WindowVisibility (juce::Component& ownerToWatch, std::function<void (bool)> onChangeToCall,
                                    MillisecondClock clockToUse)
    : owner (ownerToWatch), onChange (std::move (onChangeToCall)), clock (clockOrSystem (std::move (clockToUse)))
{
    owner.addComponentListener (this);
    followPeer();
}

WindowVisibility::~WindowVisibility()
{
    cancelPendingUpdate();
    owner.removeComponentListener (this);
}

void WindowVisibility::componentParentHierarchyChanged (juce::Component&)
{
    followPeer();
}

void WindowVisibility::followPeer()
{
    auto* peer = owner.getPeer();
    // The peer's native handle serves as the X window id; no peer gives 0, which watch treats as
    // watching nothing.
    const auto newWindow = peer != nullptr ? (unsigned long) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : 0ul;

    if (newWindow == window)
        return;

    window = newWindow;

    if (window != 0 && connection == nullptr)
        connection = XWatchConnection::share ([this] (const XWatchConnection::Event& e) { windowEvent (e); });

    if (connection == nullptr)
        return;

    connection->watch (window);
    // The new window's state, including whether it is minimised, is read at once.
    update (true);
}

void WindowVisibility::windowEvent (const XWatchConnection::Event& event)
{
    using Kind = XWatchConnection::Event::Kind;

    if (event.kind == Kind::destroyed)
    {
        connection->forget();
        // Once forgotten, the window counts as on screen until a new peer appears.
        window = 0;
    }

    // Only a change of the window manager's state can change the minimised flag, so the other
    // events skip that request.
    update (event.kind == Kind::stateChanged);
}

void WindowVisibility::check()
{
    if (! onScreen || connection == nullptr || window == 0)
        return;

    const auto now = clock();

    // Polls made within checkIntervalMs of the last request, including update's own, are skipped.
    if (now - lastAsked < checkIntervalMs)
        return;

    lastAsked = now;

    // Only the hidden case is acted on. It is handled later from the message loop, so onChange
    // never runs inside check.
    if (! connection->isViewable())
        triggerAsyncUpdate();
}

void WindowVisibility::handleAsyncUpdate()
{
    if (connection != nullptr)
        update (false);
}

void WindowVisibility::update (bool askIconic)
{
    if (askIconic)
        iconic = window != 0 && connection->isIconic();

    lastAsked = clock();
    // No window counts as on screen. A window that is viewable but minimised counts as off screen.
    const bool nowOnScreen = window == 0 || (connection->isViewable() && ! iconic);

    if (std::exchange (onScreen, nowOnScreen) != nowOnScreen)
        onChange (onScreen);
}
} // namespace window
