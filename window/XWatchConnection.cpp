// The X11 types and JUCE's table of the X library's functions, which JUCE loads at run time (so the
// plug-ins keep loading in hosts without an X library).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "window/XWatchConnection.h"

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>
#endif

#include <atomic>
#include <optional>

namespace window
{
namespace
{
// The one connection every share uses. It is held weakly, so it closes with its last share and the
// next share opens a new one.
std::weak_ptr<XWatchConnection> current;
int connectionsOpen = 0;
// Incremented from the X library's error hook and read by droppedErrors.
std::atomic<int> errorsDropped { 0 };
} // namespace

#if JUCE_LINUX || JUCE_BSD
namespace
{
// The X library's per-connection hook that turns an error from the wire into an XErrorEvent; one
// that returns 0 makes the library drop the error before any handler sees it. It is not in JUCE's
// table, so it is looked up in the X library JUCE has loaded.
using WireToError = int (*) (::Display*, XErrorEvent*, void* wireError);
using SetWireToError = WireToError (*) (::Display*, int errorCode, WireToError);

// Counts each error and returns 0, so the error reaches no handler.
int dropError (::Display*, XErrorEvent*, void*)
{
    ++errorsDropped;
    return 0;
}

// RTLD_NOLOAD only finds an X library already in the process, so nothing new is loaded; when no
// library is found, the connection stays closed.
SetWireToError findSetWireToError()
{
    for (auto* name : { "libX11.so.6", "libX11.so" })
    {
        if (auto* library = dlopen (name, RTLD_LAZY | RTLD_NOLOAD))
        {
            auto* function = reinterpret_cast<SetWireToError> (dlsym (library, "XESetWireToError"));
            dlclose (library); // JUCE keeps it loaded
            if (function != nullptr)
                return function;
        }
    }
    return nullptr;
}

// Structure events bring map, unmap, reparent and destroy notices; the other two masks bring
// visibility notices and property changes such as WM_STATE.
constexpr long watchedEvents = StructureNotifyMask | VisibilityChangeMask | PropertyChangeMask;
} // namespace

struct XWatchConnection::Native
{
    juce::X11Symbols& x = *juce::X11Symbols::getInstance();
    ::Display* display = nullptr;
    // Stays None if the atom cannot be made; isIconic then answers false.
    Atom wmState = None;
};

// Opens a second connection to the display JUCE uses, so the watcher's requests and events stay
// off JUCE's own connection. Without JUCE's display, the hook or the new display, native stays
// null and every share gives its default answers.
XWatchConnection::XWatchConnection()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* juceDisplay = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto setWireToError = findSetWireToError();

    if (juceDisplay == nullptr || setWireToError == nullptr)
        return;

    auto n = std::make_unique<Native>();
    n->display = n->x.xOpenDisplay (DisplayString (juceDisplay));

    if (n->display == nullptr)
        return;

    // Before any request: every error code, core and extensions'.
    for (int code = 1; code < 256; ++code)
        setWireToError (n->display, code, dropError);

    // False lets the server create the atom when it does not exist yet.
    n->wmState = n->x.xInternAtom (n->display, "WM_STATE", False);
    native = std::move (n);
    ++connectionsOpen;

    // Events are read on the message loop whenever the connection's socket becomes readable.
    juce::LinuxEventLoop::registerFdCallback (native->x.xConnectionNumber (native->display), [this] (int) { readEvents(); });
}

XWatchConnection::~XWatchConnection()
{
    if (native == nullptr)
        return;

    // The callback is removed before the display closes, so it cannot read from a closed
    // connection.
    juce::LinuxEventLoop::unregisterFdCallback (native->x.xConnectionNumber (native->display));
    native->x.xCloseDisplay (native->display);
    --connectionsOpen;
}

void XWatchConnection::readEvents()
{
    auto& x = native->x;
    auto* display = native->display;

    // Drains every queued event before returning.
    while (x.xPending (display) > 0)
    {
        XEvent e;
        x.xNextEvent (display, &e);

        std::optional<Event> event;
        switch (e.type)
        {
            case MapNotify:        event = Event { Event::Kind::mapped, e.xmap.window }; break;
            case UnmapNotify:      event = Event { Event::Kind::unmapped, e.xunmap.window }; break;
            case VisibilityNotify: event = Event { Event::Kind::becameVisible, e.xvisibility.window }; break;
            case ReparentNotify:   event = Event { Event::Kind::reparented, e.xreparent.window }; break;
            case DestroyNotify:    event = Event { Event::Kind::destroyed, e.xdestroywindow.window }; break;
            case PropertyNotify:
                if (e.xproperty.atom == native->wmState)
                    event = Event { Event::Kind::stateChanged, e.xproperty.window };
                break;
            default: break;
        }

        if (! event)
            continue;

        // A listener may let its share go.
        const auto listening = shares;
        for (auto* s : listening)
            if (shares.contains (s) && s->watched == event->window)
                s->listener (*event);
    }
}

bool XWatchConnection::Share::isOpen() const noexcept
{
    return connection->native != nullptr;
}

void XWatchConnection::Share::watch (unsigned long window)
{
    if (! isOpen() || window == watched)
        return;

    auto& n = *connection->native;
    // Several shares may watch the same window; its events are deselected only when no other share
    // still watches it.
    const auto watchedElsewhere = [this] (unsigned long w)
    {
        for (auto* s : connection->shares)
            if (s != this && s->watched == w)
                return true;
        return false;
    };

    // The window may be gone already: the error is dropped.
    if (watched != 0 && ! watchedElsewhere (watched))
        n.x.xSelectInput (n.display, watched, NoEventMask);

    watched = window;

    if (watched != 0)
        n.x.xSelectInput (n.display, watched, watchedEvents);

    // Sends the new selection to the server now instead of with the next request.
    n.x.xFlush (n.display);
}

void XWatchConnection::Share::forget() noexcept
{
    // Only clears the id and sends nothing, since the window is already destroyed.
    watched = 0;
}

bool XWatchConnection::Share::isViewable()
{
    if (! isOpen() || watched == 0)
        return true;

    auto& n = *connection->native;
    XWindowAttributes attributes;
    // A failed request, for instance because the window is gone and its error was dropped, returns
    // 0 and counts as viewable.
    return n.x.xGetWindowAttributes (n.display, watched, &attributes) == 0 || attributes.map_state == IsViewable;
}

bool XWatchConnection::Share::isIconic()
{
    if (! isOpen() || watched == 0 || connection->native->wmState == None)
        return false;

    auto& n = *connection->native;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool iconic = false;

    // Asks for one 32-bit item of type WM_STATE without deleting the property; its first item
    // holds the state.
    if (n.x.xGetWindowProperty (n.display, watched, n.wmState, 0, 1, False, n.wmState, &type, &format, &count,
                                &remaining, &data) == Success
        && data != nullptr)
    {
        if (type == n.wmState && format == 32 && count > 0)
            iconic = reinterpret_cast<const unsigned long*> (data)[0] == IconicState;

        // Whatever data came back is freed, even when its type or format did not match.
        n.x.xFree (data);
    }

    return iconic;
}
#else
// Elsewhere there is no X server: nothing is watched.
struct XWatchConnection::Native {};
XWatchConnection::XWatchConnection() = default;
XWatchConnection::~XWatchConnection() = default;
void XWatchConnection::readEvents() {}
bool XWatchConnection::Share::isOpen() const noexcept { return false; }
void XWatchConnection::Share::watch (unsigned long) {}
void XWatchConnection::Share::forget() noexcept {}
bool XWatchConnection::Share::isViewable() { return true; }
bool XWatchConnection::Share::isIconic() { return false; }
#endif

XWatchConnection::Share::Share (std::shared_ptr<XWatchConnection> c, Listener l)
    : connection (std::move (c)), listener (std::move (l))
{
    connection->shares.add (this);
}

XWatchConnection::Share::~Share()
{
    // Deselects the window's events unless another share still watches it.
    watch (0);
    connection->shares.removeFirstMatchingValue (this);
}

std::unique_ptr<XWatchConnection::Share> XWatchConnection::share (Listener listener)
{
    // Reuses the connection while any share still holds it; a new one may fail to open, and its
    // share then gives the default answers.
    auto connection = current.lock();

    if (connection == nullptr)
    {
        connection = std::shared_ptr<XWatchConnection> (new XWatchConnection());
        current = connection;
    }

    return std::unique_ptr<Share> (new Share (std::move (connection), std::move (listener)));
}

int XWatchConnection::openConnections() noexcept { return connectionsOpen; }
int XWatchConnection::droppedErrors() noexcept { return errorsDropped.load(); }
} // namespace window
