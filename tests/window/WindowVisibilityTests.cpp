// JUCE's X display, for the error check below.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h> // before the X headers, whose None and Bool it would take as its own

#include "support/OtherXClient.h"
#include "window/WindowVisibility.h"

#include <cstdlib>
#include <memory>
#include <vector>

using namespace testing_x11;

namespace
{
// A window of its own on the desktop, or inside a window of another client's (as a plug-in's
// editor lies in its host's).
struct DesktopWindow : juce::Component
{
    explicit DesktopWindow (::Window nativeParent = 0)
    {
        setBounds (100, 100, 300, 200);
        setVisible (true);
        addToDesktop (0, nativeParent != 0 ? (void*) nativeParent : nullptr);
    }
};

// A watcher that notes what it was told.
struct Watched
{
    explicit Watched (juce::Component& c) : visibility (c, [this] (bool onScreen) { told.push_back (onScreen); }) {}

    // Waits for the state, asking on the way as the owner's ticks do.
    bool becomes (bool onScreen)
    {
        return pumpUntil ([&] { visibility.check(); return visibility.isOnScreen() == onScreen; });
    }

    std::vector<bool> told;
    window::WindowVisibility visibility;
};

// Counts every X error that reaches the process's handler, whoever's connection raised it, and
// those of connections other than JUCE's. Left out: JUCE 7.0.5 asks for its window's frame extents
// on every reparenting with the atom _NET_FRAME_EXTENTS, which is None while no window manager has
// made it (as here), and the server answers BadAtom for atom 0; under a window manager that error
// does not arise.
struct ErrorCount
{
    ErrorCount() { previous = XSetErrorHandler (&ErrorCount::count); all = notJuces = 0; }

    ~ErrorCount()
    {
        XSync (juceDisplay(), False);
        XSetErrorHandler (previous);
    }

    static ::Display* juceDisplay() { return juce::XWindowSystem::getInstance()->getDisplay(); }

    static int count (Display* display, XErrorEvent* e)
    {
        const bool jucesMissingAtom = display == juceDisplay() && e->error_code == BadAtom && e->resourceid == None;
        all += jucesMissingAtom ? 0 : 1;
        notJuces += display != juceDisplay() ? 1 : 0;
        return 0;
    }

    static inline int all = 0, notJuces = 0;
    XErrorHandler previous = nullptr;
};
} // namespace

// The window leaves the screen in each of the ways a window manager, a host or another client can
// take it away, and comes back; the watcher tells of each change once.
TEST (WindowVisibility, FollowsTheWindowOffAndBackOnScreen)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    OtherClient other;
    const auto frame = other.container();

    struct Way
    {
        const char* name;
        bool insideFrame;
        std::function<void (::Window own)> takeAway, bringBack;
    };
    const Way ways[] = {
        { "unmapped", false, [&] (auto w) { other.unmap (w); }, [&] (auto w) { other.map (w); } },
        { "iconified and left mapped", false, [&] (auto w) { other.setWmState (w, IconicState); },
          [&] (auto w) { other.setWmState (w, NormalState); } },
        { "the window it lies in unmapped", true, [&] (auto) { other.unmap (frame); }, [&] (auto) { other.map (frame); } },
    };

    for (const auto& way : ways)
    {
        DesktopWindow window (way.insideFrame ? frame : 0);
        Watched watched (window);
        ASSERT_TRUE (watched.becomes (true)) << way.name;
        watched.told.clear();

        way.takeAway (windowOf (window));
        EXPECT_TRUE (watched.becomes (false)) << way.name;
        EXPECT_EQ (watched.told, std::vector<bool> { false }) << way.name;

        // Back on screen is told by the server: nothing is asked meanwhile.
        way.bringBack (windowOf (window));
        EXPECT_TRUE (pumpUntil ([&] { return watched.visibility.isOnScreen(); })) << way.name;
        EXPECT_EQ (watched.told, (std::vector<bool> { false, true })) << way.name;
    }

    other.destroy (frame);
}

// A host moves the window into a new container and destroys the old one, again and again (docking,
// undocking, re-creating its view). No X error may reach the process's handler: in a plug-in that
// is the host's, and Xlib's default one ends the process. The watcher still follows the window, and
// however many watchers there are, the process has one connection of its own, on JUCE's display.
TEST (WindowVisibility, AHostMovingTheWindowBetweenContainersSeesNoError)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    ErrorCount errors;
    OtherClient host;
    auto container = host.container();

    // The display's name is JUCE's, whatever the environment says by now.
    const juce::String displayName (std::getenv ("DISPLAY"));
    setenv ("DISPLAY", ":4711", 1);
    auto window = std::make_unique<DesktopWindow> (container);
    DesktopWindow second;
    auto watched = std::make_unique<Watched> (*window);
    Watched secondWatched (second);
    setenv ("DISPLAY", displayName.toRawUTF8(), 1);

    EXPECT_EQ (window::XWatchConnection::openConnections(), 1);
    ASSERT_TRUE (watched->becomes (true));

    for (int move = 0; move < 100; ++move)
    {
        const auto next = host.container();
        host.reparent (windowOf (*window), next);
        pumpFor (2);
        watched->visibility.check();
        host.destroy (std::exchange (container, next));
        pumpFor (2);
    }

    pumpFor (100);
    EXPECT_EQ (ErrorCount::all, 0);

    host.unmap (container);
    EXPECT_TRUE (watched->becomes (false));
    host.map (container);
    EXPECT_TRUE (watched->becomes (true));

    // The host destroys the window with its container, and the watcher asks before it has read of it.
    const auto droppedBefore = window::XWatchConnection::droppedErrors();
    juce::Thread::sleep ((int) window::WindowVisibility::checkIntervalMs + 10);
    host.destroy (container);
    watched->visibility.check();
    pumpFor (100);
    watched.reset();
    EXPECT_GT (window::XWatchConnection::droppedErrors(), droppedBefore);
    EXPECT_EQ (ErrorCount::notJuces, 0);

    window.reset(); // JUCE's own requests on the window that is gone may raise errors of JUCE's
}
