#include "EditorTestFixture.h"

#include "editor/PeerVBlankTimer.h"
#include "editor/WindowFrames.h"
#include "editor/WindowVisibility.h"
#include "ui/OutputPanelDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>
#include <utility>

namespace
{
bool pumpUntil (const std::function<bool()>& condition)
{
    for (int waited = 0; ! condition() && waited < 3000; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

void pumpFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

::Window windowOf (juce::Component& c)
{
    return (::Window) reinterpret_cast<juce::pointer_sized_uint> (c.getPeer()->getNativeHandle());
}

// Another client of the X server, as a window manager or xdotool is, acting on the test's windows.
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

    // An exposure of a part of the window, as the server sends when a window over it goes (where
    // windows are not composited: JUCE's have a depth of their own, which the server composites).
    void expose (::Window w, juce::Rectangle<int> area)
    {
        XEvent event {};
        event.xexpose.type = Expose;
        event.xexpose.window = w;
        event.xexpose.x = area.getX();
        event.xexpose.y = area.getY();
        event.xexpose.width = area.getWidth();
        event.xexpose.height = area.getHeight();
        XSendEvent (display, w, False, ExposureMask, &event);
        XSync (display, False);
    }

    // A mapped frame around the window, as a reparenting window manager makes.
    ::Window frame (::Window w)
    {
        const auto f = XCreateSimpleWindow (display, DefaultRootWindow (display), 50, 50, 600, 500, 0, 0, 0);
        XMapWindow (display, f);
        XReparentWindow (display, w, f, 0, 0);
        XSync (display, False);
        return f;
    }

    // Moves the pointer to a point of the screen: the server sends the windows it leaves and enters
    // their crossing and motion events.
    void movePointer (juce::Point<int> screenPoint)
    {
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, screenPoint.x, screenPoint.y);
        XSync (display, False);
    }

    void unframe (::Window w, ::Window f)
    {
        XReparentWindow (display, w, DefaultRootWindow (display), 50, 50);
        XDestroyWindow (display, f);
        XSync (display, False);
    }

    Display* const display = XOpenDisplay (nullptr);
};

// Counts the frames of a component's window (its vertical blanks, which JUCE paints on).
struct FrameCounter
{
    explicit FrameCounter (juce::Component& c) : attachment (&c, [this] { ++frames; }) {}
    int frames = 0;
    juce::VBlankAttachment attachment;
};
} // namespace

// A window of its own on the desktop.
struct DesktopWindow : juce::Component
{
    DesktopWindow()
    {
        setBounds (100, 100, 300, 200);
        setVisible (true);
        addToDesktop (0);
    }
};

// The window leaves the screen in each of the ways a window manager or another client can take it
// away, and comes back; the watcher tells of each change as it comes, and of the exposures that
// bring parts of the window back.
TEST (WindowVisibility, FollowsTheWindowOffAndBackOnScreen)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    DesktopWindow window;
    std::vector<bool> told;
    int exposures = 0;
    editor::WindowVisibility visibility (window, [&] (bool onScreen) { told.push_back (onScreen); }, [&] { ++exposures; });
    ASSERT_TRUE (pumpUntil ([&] { return visibility.isOnScreen(); }));
    told.clear();

    OtherClient other;
    const auto w = windowOf (window);
    ::Window frame = 0;

    struct Way
    {
        const char* name;
        std::function<void()> takeAway, bringBack;
        bool exposes;
    };
    const Way ways[] = {
        { "unmapped", [&] { other.unmap (w); }, [&] { other.map (w); }, true },
        { "iconified and left mapped", [&] { other.setWmState (w, IconicState); }, [&] { other.setWmState (w, NormalState); }, false },
        { "its frame unmapped", [&] { frame = other.frame (w); other.unmap (frame); }, [&] { other.map (frame); }, true },
    };

    for (const auto& way : ways)
    {
        way.takeAway();
        EXPECT_TRUE (pumpUntil ([&] { return ! visibility.isOnScreen(); })) << way.name;
        EXPECT_EQ (told, std::vector<bool> { false }) << way.name;

        exposures = 0;
        way.bringBack();
        EXPECT_TRUE (pumpUntil ([&] { return visibility.isOnScreen(); })) << way.name;
        EXPECT_EQ (told, (std::vector<bool> { false, true })) << way.name;
        if (way.exposes)
        {
            EXPECT_TRUE (pumpUntil ([&] { return exposures > 0; })) << way.name;
        }
        told.clear();
    }

    other.unframe (w, frame);
    pumpFor (100);
}

namespace
{
// A component that counts its paints.
struct Painted : juce::Component
{
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// The frames, counted, of the window a component lies in, with the frames' keeper on the component.
struct KeptFrames
{
    explicit KeptFrames (juce::Component& c)
        : keeper (c, [this] (bool onScreen) { told.push_back (onScreen); }, [this] { ++stops; }), counter (c)
    {
    }

    bool runFor (int ms)
    {
        counter.frames = 0;
        pumpFor (ms);
        return counter.frames > 0;
    }

    std::vector<bool> told;
    int stops = 0;
    editor::WindowFrames keeper;
    FrameCounter counter;
};
} // namespace

// A window with nothing to paint stops its frames; whatever asks for a repaint (any component in it,
// or the server exposing a part of it) starts them again, and the repaint is painted.
TEST (WindowFrames, RunOnlyWhileSomethingIsToBePainted)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    DesktopWindow window;
    Painted child;
    child.setBounds (10, 10, 50, 50);
    window.addAndMakeVisible (child);
    KeptFrames frames (child);

    // A new window is settled once its frames stay stopped: on a loaded machine the server's first
    // exposures can come after the frames first stopped, and rightly start them again.
    bool settled = false;
    for (int tries = 0; tries < 10 && ! settled; ++tries)
        settled = pumpUntil ([&] { return ! frames.keeper.areFramesRunning(); }) && ! frames.runFor (300);
    ASSERT_TRUE (settled);
    const auto stopsBefore = frames.stops;

    struct Ask
    {
        const char* name;
        std::function<void()> repaint;
    };
    OtherClient other;
    const Ask asks[] = {
        { "a child", [&] { child.repaint(); } },
        { "the window", [&] { window.repaint (20, 20, 5, 5); } },
        { "the server's exposure", [&] { other.expose (windowOf (window), child.getBounds()); } },
    };

    for (const auto& ask : asks)
    {
        child.paints = 0;
        ask.repaint();
        EXPECT_TRUE (pumpUntil ([&] { return child.paints > 0; })) << ask.name;
        EXPECT_TRUE (frames.keeper.areFramesRunning()) << ask.name;

        EXPECT_TRUE (pumpUntil ([&] { return ! frames.keeper.areFramesRunning(); })) << ask.name;
        EXPECT_FALSE (frames.runFor (300)) << ask.name;
    }
    EXPECT_EQ (frames.stops, stopsBefore + 3);
    EXPECT_TRUE (frames.told.empty());
}

// A window whose frames were stopped gets them back when the component they were kept for leaves it
// or the keeper goes.
TEST (WindowFrames, AWindowLeftBehindGetsItsFramesBack)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    const std::pair<const char*, bool> leavings[] = { { "the component leaves", true }, { "the keeper goes", false } };

    for (const auto& [name, componentLeaves] : leavings)
    {
        DesktopWindow window;
        Painted child;
        window.addAndMakeVisible (child);
        auto frames = std::make_unique<KeptFrames> (child);
        ASSERT_TRUE (pumpUntil ([&] { return frames->stops == 1; })) << name;

        FrameCounter windowFrames (window);
        if (componentLeaves)
            window.removeChildComponent (&child);
        else
            frames.reset();

        EXPECT_TRUE (pumpUntil ([&] { return windowFrames.frames >= 3; })) << name;
    }
}

// Stopping and starting the frames asks the server for the window's bounds. Input the server sent
// just before must still reach the window at once, not wait in the X library's queue until more
// comes (with the transport stopped, nothing else would: a click was lost until the pointer moved).
TEST (WindowFrames, InputThatCameWhileTheyStopOrStartIsNotHeldBack)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    struct Entered : Painted
    {
        void mouseEnter (const juce::MouseEvent&) override { ++entered; }
        int entered = 0;
    };

    const std::pair<const char*, bool> changes[] = { { "start", true }, { "stop", false } };

    for (const auto& [name, start] : changes)
    {
        DesktopWindow window;
        Entered child;
        child.setBounds (10, 10, 100, 100);
        window.addAndMakeVisible (child);
        OtherClient other;
        other.movePointer ({ 0, 0 });

        KeptFrames frames (child);
        ASSERT_TRUE (pumpUntil ([&] { return frames.stops == 1; })) << name;

        if (! start)
            editor::restartPeerVBlankTimer (*window.getPeer());

        // The pointer comes in; before the message loop has read of it, the frames change.
        other.movePointer (window.getScreenPosition() + juce::Point<int> (50, 50));

        if (start)
            editor::restartPeerVBlankTimer (*window.getPeer());
        else
            editor::stopPeerVBlankTimer (*window.getPeer());

        pumpFor (300);
        EXPECT_EQ (child.entered, 1) << name;
        other.movePointer ({ 0, 0 });
    }
}

// Off screen the window has no frames, whatever is asked of it; back on screen they run again.
TEST (WindowFrames, NoneOffScreen)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    DesktopWindow window;
    KeptFrames frames (window);
    ASSERT_TRUE (pumpUntil ([&] { return frames.keeper.isOnScreen(); }));

    OtherClient other;
    other.unmap (windowOf (window));
    ASSERT_TRUE (pumpUntil ([&] { return ! frames.keeper.isOnScreen(); }));
    EXPECT_EQ (frames.told, std::vector<bool> { false });
    pumpFor (100);
    window.repaint();
    EXPECT_FALSE (frames.runFor (300));

    // A change of bounds restarts the peer's timer; its first frame stops it again.
    window.setSize (320, 220);
    pumpFor (100);
    EXPECT_FALSE (frames.runFor (300));

    other.map (windowOf (window));
    ASSERT_TRUE (pumpUntil ([&] { return frames.keeper.isOnScreen(); }));
    EXPECT_EQ (frames.told, (std::vector<bool> { false, true }));
    EXPECT_TRUE (pumpUntil ([&] { return frames.counter.frames > 0; }));
}

namespace
{
// A desktop window holding the editor, with a see-through cover over it that notes every paint: the
// area painted and which preset buttons were lit then.
struct PaintWatchingWindow : juce::Component
{
    struct Paint
    {
        juce::Rectangle<int> area;
        std::vector<int> litPresets;
        float levelHold;
    };

    struct Cover : juce::Component
    {
        explicit Cover (EditorFixture& f) : fixture (f) { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics& g) override
        {
            paints.push_back ({ g.getClipBounds(), fixture.litPresetButtons(), fixture.editor->outputPanel.getLevelHold() });
        }

        EditorFixture& fixture;
        std::vector<Paint> paints;
    };

    explicit PaintWatchingWindow (EditorFixture& f) : cover (f)
    {
        setBounds (f.editor->getBounds().withPosition (100, 100));
        f.editor->setTopLeftPosition (0, 0);
        addAndMakeVisible (*f.editor);
        cover.setBounds (getLocalBounds());
        addAndMakeVisible (cover);
        setVisible (true);
        addToDesktop (0);
    }

    ~PaintWatchingWindow() override
    {
        removeFromDesktop();
        removeAllChildren();
    }

    Cover cover;
};
} // namespace

// Off screen the editor does no tick work and paints nothing, whatever the generator does; its first
// frame back is a full one, painted after a tick brought in the live state, with the meter's hold
// decayed as over the ticks left out.
TEST (EditorOffScreen, NeitherTicksNorPaintsAndComesBackWholeAndCurrent)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    EditorFixture f;
    auto& p = *f.processor;
    PaintWatchingWindow window (f);
    auto& paints = window.cover.paints;
    ASSERT_TRUE (pumpUntil ([&] { return ! paints.empty(); }));
    const auto litBefore = f.litPresetButtons();
    const int preset = litBefore == std::vector<int> { 3 } ? 4 : 3;
    p.outputPeak = 0.5f;
    ASSERT_TRUE (pumpUntil ([&] { return paints.back().levelHold == 0.5f; }));

    OtherClient other;
    other.unmap (windowOf (window));
    ASSERT_TRUE (pumpUntil ([&] { return f.editor->ticker->isPaused(); }));
    paints.clear();

    // The generator plays on, and a restored state changes the preset: a tick would light its button.
    p.isPlaying = true;
    for (int i = 0; i < 10; ++i)
    {
        p.soundingNote = 60 + i;
        p.lastNote = 60 + i;
        p.currentBeat = 0.5 * i;
        p.outputPeak = 0.0f;
        p.eventRing[(size_t) i] = 60 + i;
        p.eventCount = (juce::uint32) i + 1;
        pumpFor (40);
    }
    p.currentPreset = preset;
    pumpFor (200);
    EXPECT_TRUE (paints.empty());
    EXPECT_EQ (f.litPresetButtons(), litBefore);

    other.map (windowOf (window));
    ASSERT_TRUE (pumpUntil ([&] { return ! paints.empty(); }));
    EXPECT_EQ (paints.front().area, window.getLocalBounds());
    EXPECT_EQ (paints.front().litPresets, std::vector<int> { preset });
    EXPECT_LE (paints.front().levelHold, ui::levelHoldAfterPaints (0.5f, 600 / 66)); // hidden for 600 ms at least
    EXPECT_FALSE (f.editor->ticker->isPaused());
}
