#include "EditorTestFixture.h"

#include "editor/WindowVisibility.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>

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

    // A mapped frame around the window, as a reparenting window manager makes.
    ::Window frame (::Window w)
    {
        const auto f = XCreateSimpleWindow (display, DefaultRootWindow (display), 50, 50, 600, 500, 0, 0, 0);
        XMapWindow (display, f);
        XReparentWindow (display, w, f, 0, 0);
        XSync (display, False);
        return f;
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

// The window leaves the screen in each of the ways a window manager or another client can take it
// away; the watcher says so, nothing is painted (the window has no frames), and when the window is
// back the watcher says so and the frames run again.
TEST (WindowVisibility, FollowsTheWindowOffAndBackOnScreen)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    juce::Component window;
    window.setBounds (100, 100, 300, 200);
    window.setVisible (true);
    window.addToDesktop (0);

    std::vector<bool> told;
    editor::WindowVisibility visibility (window, [&] (bool onScreen) { told.push_back (onScreen); });
    ASSERT_TRUE (pumpUntil ([&] { return visibility.isOnScreen(); }));
    told.clear();

    OtherClient other;
    const auto w = windowOf (window);
    ::Window frame = 0;

    struct Way
    {
        const char* name;
        std::function<void()> takeAway, bringBack;
    };
    const Way ways[] = {
        { "unmapped", [&] { other.unmap (w); }, [&] { other.map (w); } },
        { "iconified and left mapped", [&] { other.setWmState (w, IconicState); }, [&] { other.setWmState (w, NormalState); } },
        { "its frame unmapped", [&] { frame = other.frame (w); other.unmap (frame); }, [&] { other.map (frame); } },
    };

    for (const auto& way : ways)
    {
        way.takeAway();
        EXPECT_TRUE (pumpUntil ([&] { return ! visibility.isOnScreen(); })) << way.name;
        EXPECT_EQ (told, std::vector<bool> { false }) << way.name;

        pumpFor (100); // a frame that a change of bounds set off stops the timer again
        FrameCounter counter (window);
        pumpFor (300);
        EXPECT_EQ (counter.frames, 0) << way.name;

        way.bringBack();
        EXPECT_TRUE (pumpUntil ([&] { return visibility.isOnScreen(); })) << way.name;
        EXPECT_EQ (told, (std::vector<bool> { false, true })) << way.name;
        EXPECT_TRUE (pumpUntil ([&] { return counter.frames >= 3; })) << way.name;
        told.clear();
    }

    other.unframe (w, frame);
    pumpFor (100);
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
    };

    struct Cover : juce::Component
    {
        explicit Cover (EditorFixture& f) : fixture (f) { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics& g) override { paints.push_back ({ g.getClipBounds(), fixture.litPresetButtons() }); }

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
// frame back is a full one, painted after a tick brought in the live state.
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
        p.outputPeak = 0.5f;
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
    EXPECT_FALSE (f.editor->ticker->isPaused());
}
