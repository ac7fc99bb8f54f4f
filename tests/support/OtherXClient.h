#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>

namespace testing_x11
{
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    for (int waited = 0; ! condition() && waited < timeoutMs; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

inline void pumpFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

inline bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

inline ::Window windowOf (juce::Component& c)
{
    return (::Window) reinterpret_cast<juce::pointer_sized_uint> (c.getPeer()->getNativeHandle());
}

// Another client of the X server, as a window manager, a plug-in host or xdotool is, acting on the
// test's windows.
struct OtherClient
{
    OtherClient() = default;
    ~OtherClient() { XCloseDisplay (display); }

    void unmap (::Window w) { XUnmapWindow (display, w); XSync (display, False); }
    void map (::Window w) { XMapWindow (display, w); XSync (display, False); }

    void setWmState (::Window w, long state)
    {
        const auto atom = XInternAtom (display, "WM_STATE", False);
        const long data[2] = { state, None };
        XChangeProperty (display, w, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (data), 2);
        XSync (display, False);
    }

    // A mapped window on the root, as a window manager's frame or a host's top-level window.
    ::Window container()
    {
        const auto c = XCreateSimpleWindow (display, DefaultRootWindow (display), 50, 50, 600, 500, 0, 0, 0);
        XMapWindow (display, c);
        XSync (display, False);
        return c;
    }

    void reparent (::Window w, ::Window newParent)
    {
        XReparentWindow (display, w, newParent, 0, 0);
        XSync (display, False);
    }

    void destroy (::Window w)
    {
        XDestroyWindow (display, w);
        XSync (display, False);
    }

    // Moves the pointer to a point of the screen.
    void movePointer (juce::Point<int> screenPoint)
    {
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, screenPoint.x, screenPoint.y);
        XSync (display, False);
    }

    Display* const display = XOpenDisplay (nullptr);
};
} // namespace testing_x11
