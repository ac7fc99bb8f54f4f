#include "EditorTestFixture.h"

#include "support/OtherXClient.h"
#include "ui/OutputPanelDisplay.h"

#include <vector>

using namespace testing_x11;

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
// decayed as over the ticks left out. Its own window unmapped is told by the server; the window it
// lies in unmapped is not, and is found by the ticks.
TEST (EditorOffScreen, NeitherTicksNorPaintsAndComesBackWholeAndCurrent)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    OtherClient other;
    struct Way
    {
        const char* name;
        bool throughContainer;
    };
    const Way ways[] = { { "its window unmapped", false }, { "the window it lies in unmapped", true } };

    for (const auto& way : ways)
    {
        EditorFixture f;
        auto& p = *f.processor;
        PaintWatchingWindow window (f);
        auto& paints = window.cover.paints;
        ::Window hidden = windowOf (window);

        if (way.throughContainer)
        {
            hidden = other.container();
            other.reparent (windowOf (window), hidden);
        }

        ASSERT_TRUE (pumpUntil ([&] { return ! paints.empty() && f.editor->windowVisibility->isOnScreen(); })) << way.name;
        const auto litBefore = f.litPresetButtons();
        const int preset = litBefore == std::vector<int> { 3 } ? 4 : 3;
        p.outputPeak = 0.5f;
        ASSERT_TRUE (pumpUntil ([&] { return paints.back().levelHold == 0.5f; })) << way.name;

        other.unmap (hidden);
        ASSERT_TRUE (pumpUntil ([&] { return f.editor->ticker->isPaused(); })) << way.name;
        pumpFor (100); // what the last tick asked for is painted at the next frame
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
        EXPECT_TRUE (paints.empty()) << way.name;
        EXPECT_EQ (f.litPresetButtons(), litBefore) << way.name;

        other.map (hidden);
        ASSERT_TRUE (pumpUntil ([&] { return ! paints.empty(); })) << way.name;
        EXPECT_EQ (paints.front().area, window.getLocalBounds()) << way.name;
        EXPECT_EQ (paints.front().litPresets, std::vector<int> { preset }) << way.name;
        EXPECT_LE (paints.front().levelHold, ui::levelHoldAfterPaints (0.5f, 600 / 66)) << way.name; // hidden for 600 ms at least
        EXPECT_FALSE (f.editor->ticker->isPaused()) << way.name;

        if (way.throughContainer)
        {
            window.removeFromDesktop();
            other.destroy (hidden);
        }
    }
}
