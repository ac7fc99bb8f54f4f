// The X11 types and JUCE's table of the X library's functions, which JUCE loads at run time (so the
// plug-ins keep loading in hosts without an X library).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/WindowVisibility.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace editor
{
#if JUCE_LINUX || JUCE_BSD
// Owns a separate X display connection along with the watched window, its ancestor chain and the
// WM_STATE atom once interned. followPeer creates it on the first native window, and it stays for
// the watcher's life.
struct WindowVisibility::Connection
{
    // xOpenDisplay with a null name uses the DISPLAY environment variable and returns null on
    // failure. Every caller checks display before using it.
    Connection() : x (*juce::X11Symbols::getInstance()), display (x.xOpenDisplay (nullptr)) {}

    ~Connection()
    {
        if (display != nullptr)
            x.xCloseDisplay (display);
    }

    // Selects the events that can change whether the window is seen: its own mapping and state, and
    // the mapping and reparenting of every window it lies in (a window manager's frame, a host's
    // view); and the window's exposures.
    void watch (::Window windowToWatch)
    {
        const auto root = x.xDefaultRootWindow (display);
        std::vector<::Window> ancestors;

        // Walks up with XQueryTree until it reaches the root or a query fails. For a window in a
        // host's view inside a window manager's frame, ancestors becomes { host view, frame }; the
        // root itself is not watched.
        for (auto w = parentOf (windowToWatch); w != 0 && w != root; w = parentOf (w))
            ancestors.push_back (w);

        // Event masks are per client, so these calls clear only this connection's selections, here
        // on windows that left the chain.
        for (auto w : watchedAncestors)
            if (std::find (ancestors.begin(), ancestors.end(), w) == ancestors.end())
                x.xSelectInput (display, w, NoEventMask);

        // Likewise for a window replaced by a new one.
        if (window != windowToWatch && window != 0)
            x.xSelectInput (display, window, NoEventMask);

        window = windowToWatch;
        watchedAncestors = std::move (ancestors);
        // StructureNotify brings Map, Unmap, Reparent and Destroy events; PropertyChange brings
        // WM_STATE changes; Exposure brings Expose.
        x.xSelectInput (display, window, StructureNotifyMask | PropertyChangeMask | ExposureMask);

        for (auto w : watchedAncestors)
            x.xSelectInput (display, w, StructureNotifyMask);

        // Without the flush the selection requests could wait in Xlib's output buffer, and no
        // events would arrive until a later request.
        x.xFlush (display);
    }

    // Changes only local state and sends nothing to the server; isOnScreen then reports true.
    void forget()
    {
        window = 0;
        watchedAncestors.clear();
    }

    // Viewable (mapped, and every ancestor mapped) and not iconified; a window the server cannot
    // describe counts as seen.
    bool isOnScreen()
    {
        XWindowAttributes attributes;

        if (window == 0 || x.xGetWindowAttributes (display, window, &attributes) == 0)
            return true;

        // IsViewable already requires every ancestor to be mapped, so only iconic state needs a
        // separate check.
        return attributes.map_state == IsViewable && ! isIconic();
    }

    // The window manager's WM_STATE says Iconic: some keep a minimised window mapped.
    bool isIconic()
    {
        // With only_if_exists set the atom stays None until some client creates it, so the lookup
        // is retried on each call until it succeeds.
        if (wmState == None)
            wmState = x.xInternAtom (display, "WM_STATE", True);

        if (wmState == None)
            return false;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        bool iconic = false;

        // Reads one 32-bit item, whose first value is the state. data is freed whenever the server
        // returned some.
        if (x.xGetWindowProperty (display, window, wmState, 0, 1, False, wmState, &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            if (type == wmState && format == 32 && count > 0)
                iconic = reinterpret_cast<const unsigned long*> (data)[0] == IconicState;

            x.xFree (data);
        }

        return iconic;
    }

    ::Window parentOf (::Window w)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        // A failed query, for example on a destroyed window, returns 0 and so ends the ancestor
        // walk. The children list is freed because only the parent is wanted.
        if (x.xQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            x.xFree (children);

        return parent;
    }

    juce::X11Symbols& x;
    ::Display* const display;
    Atom wmState = None;
    ::Window window = 0;
    std::vector<::Window> watchedAncestors;
};

WindowVisibility::WindowVisibility (juce::Component& ownerToWatch, std::function<void (bool)> onChangeToCall,
                                    std::function<void()> onExposedToCall)
    : owner (ownerToWatch), onChange (std::move (onChangeToCall)), onExposed (std::move (onExposedToCall))
{
    // Each change in the owner's parent hierarchy, such as gaining or losing a peer, reruns
    // followPeer.
    owner.addComponentListener (this);
    followPeer();
}

WindowVisibility::~WindowVisibility()
{
    owner.removeComponentListener (this);

    // The fd callback captures this, so it is removed here. The connection closes afterwards, when
    // the member is destroyed, so the fd is unregistered before the display closes.
    if (connection != nullptr && connection->display != nullptr)
        juce::LinuxEventLoop::unregisterFdCallback (connection->x.xConnectionNumber (connection->display));
}

void WindowVisibility::componentParentHierarchyChanged (juce::Component&)
{
    followPeer();
}

void WindowVisibility::followPeer()
{
    auto* peer = owner.getPeer();
    // The native handle of an X11 peer is its X window id.
    const auto window = peer != nullptr ? (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : 0;

    if (window != 0 && connection == nullptr)
    {
        // If the display fails to open, the connection is kept with a null display. It is not
        // retried, and the window counts as on screen.
        connection = std::make_unique<Connection>();

        // JUCE's Linux event loop calls poll on the message thread whenever data arrives on the
        // connection's socket.
        if (connection->display != nullptr)
            juce::LinuxEventLoop::registerFdCallback (connection->x.xConnectionNumber (connection->display),
                                                      [this] (int) { poll(); });
    }

    if (connection == nullptr || connection->display == nullptr)
        return;

    if (window == 0)
        connection->forget();
    else if (window != connection->window)
        connection->watch (window);

    // Called even when the window is unchanged, so a new peer's state is reported at once.
    update();
}

void WindowVisibility::poll()
{
    if (connection == nullptr || connection->display == nullptr)
        return;

    auto& x = connection->x;
    auto* display = connection->display;
    bool rewatch = false, recheck = false, exposed = false;

    // All queued events are drained first. A burst of events then leads to at most one rewatch,
    // one update and one onExposed.
    while (x.xPending (display) > 0)
    {
        XEvent event;
        x.xNextEvent (display, &event);

        switch (event.type)
        {
            case DestroyNotify:
                // A destroyed ancestor only needs the chain rebuilt; the window itself is
                // forgotten.
                if (event.xdestroywindow.window == connection->window)
                    connection->forget();

                rewatch = true;
                recheck = true;
                break;
            case ReparentNotify:
                rewatch = true;
                recheck = true;
                break;
            case MapNotify:
            case UnmapNotify:
                recheck = true;
                break;
            case Expose:
                exposed = true;
                break;
            // Also rechecks while the atom is still unknown, since isOnScreen tries to intern it
            // again.
            case PropertyNotify:
                recheck = recheck || event.xproperty.atom == connection->wmState || connection->wmState == None;
                break;
            default:
                break;
        }
    }

    if (rewatch && connection->window != 0)
        connection->watch (connection->window);

    if (recheck)
        update();

    if (exposed)
        onExposed();
}

void WindowVisibility::update()
{
    const bool nowOnScreen = connection->isOnScreen();

    // std::exchange returns the old value. Going from true to false returns true, which differs
    // from false, so onChange(false) is called.
    if (std::exchange (onScreen, nowOnScreen) != nowOnScreen)
        onChange (onScreen);
}
#else
// Elsewhere the system stops a hidden window's frames itself: the window counts as on screen.
struct WindowVisibility::Connection {};

// Both callbacks are stored but never called here, and onScreen stays true.
WindowVisibility::WindowVisibility (juce::Component& ownerToWatch, std::function<void (bool)> onChangeToCall,
                                    std::function<void()> onExposedToCall)
    : owner (ownerToWatch), onChange (std::move (onChangeToCall)), onExposed (std::move (onExposedToCall))
{
}

WindowVisibility::~WindowVisibility() = default;
void WindowVisibility::componentParentHierarchyChanged (juce::Component&) {}
void WindowVisibility::followPeer() {}
void WindowVisibility::poll() {}
void WindowVisibility::update() {}
#endif
} // namespace editor
