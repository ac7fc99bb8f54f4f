/*
 * Renders the main view's own paint() into images and counts bright pixels in fixed boxes to check
 * what it draws: which header parts show at which widths, where the LED sits and its colour, the
 * timing cards in each interval mode, and a faded scale panel's captions. The header layout is
 * also checked directly through headerLayoutFor, which takes only the freeze button's x. Size,
 * parameters and processor fields are set before painting, with a tick after parameter changes.
 */
#include "EditorTestFixture.h"

#include "editor/MainViewPainting.h"
#include "ui/Palette.h"

namespace
{
// Paints only the main view's own drawing (plates, header, captions), without its widgets.
juce::Image paintMainView (QuorAudioProcessorEditor& editor)
{
    // Cleared to transparent black, so any pixel paint() leaves alone has brightness 0 and never
    // counts as bright.
    juce::Image image (juce::Image::ARGB, editor.mainView.getWidth(), editor.mainView.getHeight(), true);
    juce::Graphics g (image);
    editor.mainView.paint (g);
    return image;
}

// Pixels much brighter than the dark backplate: text or light.
int brightPixels (const juce::Image& image, juce::Rectangle<int> area, float minimumBrightness = 0.4f)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getBrightness() > minimumBrightness ? 1 : 0;
    return count;
}

// Boxes in main view pixels for the title and the status word; both lie in the header band from y
// 16 to 44.
const juce::Rectangle<int> titleBox { 118, 16, 150, 28 };
const juce::Rectangle<int> statusBox { 299, 16, 55, 28 };
} // namespace

TEST (MainViewHeader, LayoutByFreezeButtonPosition)
{
    struct Case
    {
        int freezeX;
        bool title;
        float ledX;
        bool status;
        int statusWidth;
    };
    // Traced: below x 300 the title is hidden and the LED sits at 124; from 300 the LED moves to
    // 288; from 360 the status shows with width freezeX - 305 (360 gives 55, 368 gives 63), capped
    // at 90.
    const Case cases[] = {
        { 184, false, 124.0f, false, 0 }, { 299, false, 124.0f, false, 0 }, { 300, true, 288.0f, false, 0 },
        { 359, true, 288.0f, false, 0 },  { 360, true, 288.0f, true, 55 },  { 368, true, 288.0f, true, 63 },
        { 395, true, 288.0f, true, 90 },  { 1288, true, 288.0f, true, 90 },
    };
    for (const auto& c : cases)
    {
        const auto h = editor::headerLayoutFor (c.freezeX);
        EXPECT_EQ (h.showsTitle, c.title) << c.freezeX;
        EXPECT_EQ (h.ledCentreX, c.ledX) << c.freezeX;
        EXPECT_EQ (h.showsStatus, c.status) << c.freezeX;
        EXPECT_EQ (h.statusWidth, c.statusWidth) << c.freezeX;
    }
}

TEST (MainViewHeader, TitleFrom852AndStatusWordFrom912)
{
    EditorFixture f;
    auto& e = *f.editor;

    // These editor widths sit 552 px above the layout thresholds of 300 and 360 (852 and 912).
    e.setSize (851, 738);
    EXPECT_EQ (brightPixels (paintMainView (e), titleBox), 0);
    e.setSize (852, 738);
    EXPECT_GT (brightPixels (paintMainView (e), titleBox), 30);

    e.setSize (911, 738);
    EXPECT_EQ (brightPixels (paintMainView (e), statusBox), 0);
    e.setSize (912, 738);
    EXPECT_GT (brightPixels (paintMainView (e), statusBox), 30);
}

TEST (MainViewHeader, LedIsGreenWhilePlaying)
{
    EditorFixture f;
    f.processor->isPlaying = false;
    // x 288 is the LED centre from the layout cases; y 30 is the middle of the header band from 16
    // to 44.
    const auto stopped = paintMainView (*f.editor).getPixelAt (288, 30);
    f.processor->isPlaying = true;
    const auto playing = paintMainView (*f.editor).getPixelAt (288, 30);

    EXPECT_LT (stopped.getBrightness(), 0.35f);
    EXPECT_GT (playing.getGreen(), 150);
    EXPECT_GT (playing.getGreen(), playing.getRed() + 40);
    EXPECT_GT (playing.getGreen(), playing.getBlue() + 40);

    // At the minimum width the LED moves next to the logo.
    f.editor->setSize (736, 616);
    // 736 - 552 = 184, the first layout case, so the LED sits at x 124.
    EXPECT_GT (paintMainView (*f.editor).getPixelAt (124, 30).getGreen(), 150);
}

TEST (MainViewTimingCards, SyncRandomAndFree)
{
    EditorFixture f;
    auto& e = *f.editor;
    const auto knob = e.intervalSyncSlider.getBounds();
    // A 120 by 18 box centred under the knob and 16 px below it, where the card's value text goes.
    const juce::Rectangle<int> valueBox (knob.getCentreX() - 60, knob.getBottom() + 16, 120, 18);
    const juce::Rectangle<int> knobArea = knob.reduced (4);

    f.set ("intervalMode", 0.0f);
    f.ticks (1);
    EXPECT_GT (brightPixels (paintMainView (e), valueBox), 20); // the sync value

    f.set ("intervalMode", 1.0f);
    f.ticks (1);
    EXPECT_EQ (brightPixels (paintMainView (e), valueBox), 0); // the value label shows it instead

    // Random: the card draws its own knob pointing at the value drawn last.
    f.set ("intervalMode", 2.0f);
    f.ticks (1);
    // -1 is the case with no value drawn yet: the text is "-" and the proportion 0, as checked at
    // the end.
    f.processor->randomIntervalIndex = -1;
    const auto before = paintMainView (e);
    f.processor->randomIntervalIndex = 3;
    const auto after = paintMainView (e);
    // A threshold of 0.2 lets dimmer knob pixels count too.
    EXPECT_GT (brightPixels (before, knobArea, 0.2f), 0);
    EXPECT_GT (brightPixels (after, valueBox), 20);

    // Pixels that change in the knob area show the pointer moved between index -1 and 3.
    int differing = 0;
    for (int y = knobArea.getY(); y < knobArea.getBottom(); ++y)
        for (int x = knobArea.getX(); x < knobArea.getRight(); ++x)
            differing += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 20);

    EXPECT_EQ (editor::randomCardText (-1), "-");
    EXPECT_EQ (editor::randomCardText (3), "1/2 note");
    EXPECT_EQ (editor::randomCardProportion (3), 1.0f);
    EXPECT_EQ (editor::randomCardProportion (-1), 0.0f);
}

TEST (MainViewPanels, FadedPanelDimsItsCaptionsButNotItsTitle)
{
    EditorFixture f; // morph at 0 %: Vazad B at 0.35
    const auto image = paintMainView (*f.editor);
    const auto& A = f.editor->scalePanelBoundsA;
    const auto& B = f.editor->scalePanelBoundsB;
    const auto rests = [] (juce::Rectangle<int> p) { return juce::Rectangle<int> (p.getX() + 12, p.getBottom() - 126, 40, 26); };
    const auto title = [] (juce::Rectangle<int> p) { return juce::Rectangle<int> (p.getX() + 50, p.getY() + 7, 80, 18); };

    EXPECT_GT (brightPixels (image, rests (A)), 10);
    EXPECT_EQ (brightPixels (image, rests (B)), 0);
    EXPECT_GT (brightPixels (image, title (B)), 20);
    // A's and B's titles agree within 15 bright pixels, so the fade leaves B's title at full
    // strength.
    EXPECT_NEAR (brightPixels (image, title (A)), brightPixels (image, title (B)), 15);
}
