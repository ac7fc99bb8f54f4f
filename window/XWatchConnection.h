#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace window
{
// The process's one X connection of its own, on the display JUCE uses, for watching the program's
// own windows: the events selected on them come in with the message loop, and a request can ask
// the server about them without a round trip on JUCE's connection (which would read pending input
// into the X library's queue, where JUCE's loop leaves it).
//
// Every error that a request of this connection raises (a window the host has destroyed meanwhile)
// is dropped on this connection: none reaches the process's error handler, which in a plug-in is
// the host's (Xlib's default one ends the process). Without a way to drop them, or without an X
// server, no connection is opened: the watchers then know nothing, and say so.
//
// Opened by the first watcher, closed when the last one goes. Message thread only.
class XWatchConnection
{
public:
    struct Event
    {
        enum class Kind { mapped, unmapped, becameVisible, reparented, destroyed, stateChanged };
        Kind kind;
        unsigned long window;
    };

    using Listener = std::function<void (const Event&)>;

    // A watcher's share of the connection: the connection stays open while a share exists.
    class Share
    {
    public:
        Share (const Share&) = delete;
        Share& operator= (const Share&) = delete;
        ~Share();

        // False without a connection: then nothing is watched, and the other calls do nothing.
        bool isOpen() const noexcept;

        // Selects the events that tell whether the window can be seen, passing them to the
        // listener; a window given before is forgotten. 0 watches nothing.
        void watch (unsigned long window);

        // The watched window is gone: it is forgotten without a request.
        void forget() noexcept;

        // Whether the window is viewable (mapped, and every window it lies in mapped); a window the
        // server cannot describe (gone) counts as viewable.
        bool isViewable();

        // The window manager's WM_STATE on the window says Iconic (minimised, which some window
        // managers do without unmapping it).
        bool isIconic();

    private:
        friend class XWatchConnection;
        Share (std::shared_ptr<XWatchConnection>, Listener);

        std::shared_ptr<XWatchConnection> connection;
        Listener listener;
        unsigned long watched = 0;
    };

    static std::unique_ptr<Share> share (Listener listener);

    // Connections open now (0 or 1), and errors dropped since the program started: for tests.
    static int openConnections() noexcept;
    static int droppedErrors() noexcept;

    XWatchConnection (const XWatchConnection&) = delete;
    XWatchConnection& operator= (const XWatchConnection&) = delete;
    ~XWatchConnection();

private:
    struct Native;
    XWatchConnection();

    void readEvents();

    std::unique_ptr<Native> native;
    juce::Array<Share*> shares;
};
} // namespace window
