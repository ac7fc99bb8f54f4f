/*
 * Checks computeEditorLayout as a pure function of window width, height, form (standalone or
 * plug-in) and gap, by comparing its rectangles with exact pixel values. The expected numbers fix
 * the whole grid: a presets strip, two scale panels side by side, and a bottom row of timing,
 * morph and output panels. Later cases sweep sizes and pin the rules that hold at every size
 * rather than single rectangles.
 */
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

using editor::computeEditorLayout;
using R = juce::Rectangle<int>;

TEST (EditorLayout, StandaloneDefaultSize)
{
    // At 920 px wide the inner width is 920 - 2 * 10 = 900, so each scale panel is (900 - 10) / 2
    // = 445 wide, and the bottom row starts at 148 + 264 + 10 = 422.
    const auto l = computeEditorLayout (920, 738, true, 10);

    EXPECT_EQ (l.presetsPanel, R (10, 64, 900, 76));
    EXPECT_EQ (l.scalePanelA, R (10, 148, 445, 264));
    EXPECT_EQ (l.scalePanelB, R (465, 148, 445, 264));
    EXPECT_EQ (l.timingPanel, R (10, 422, 283, 308));
    EXPECT_EQ (l.morphPanel, R (303, 422, 322, 308));
    EXPECT_EQ (l.outputPanel, R (635, 422, 275, 308));
    EXPECT_TRUE (l.morphModeVisible);
    EXPECT_TRUE (l.curveVisible);

    // Scale knobs sit 105 px apart, and each value label starts 10 px under its knob: 324 + 58 +
    // 10 = 392.
    const int knobXs[] = { 45, 150, 255, 360 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (l.scaleA.knobs[(size_t) i], R (knobXs[i], 324, 58, 58));
        EXPECT_EQ (editor::valueLabelBounds (l.scaleA.knobs[(size_t) i], 10).getY(), 392);
    }

    EXPECT_EQ (l.intervalKnob.getX(), 181);
    EXPECT_EQ (l.lengthKnob.getX(), 181);
    EXPECT_EQ (l.morphDurKnob.getPosition(), juce::Point<int> (528, 534));

    ASSERT_EQ (l.presetButtons.size(), 10u);
    // Two rows of five buttons, 137 wide with 8 px between them (145 px pitch); the second row is
    // 30 px under the first.
    const int buttonXs[] = { 100, 245, 390, 535, 680 };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (l.presetButtons[(size_t) i], R (buttonXs[i % 5], i < 5 ? 74 : 104, 137, 26)) << i;

    EXPECT_EQ (l.saveButton.getPosition(), juce::Point<int> (832, 74));
    EXPECT_EQ (l.loadButton.getPosition(), juce::Point<int> (832, 104));

    EXPECT_EQ (l.freezeButton, R (368, 16, 80, 26));
    EXPECT_EQ (l.transportButton, R (508, 16, 76, 26));
    EXPECT_EQ (l.outputPanelContent, R (647, 456, 251, 262));
    EXPECT_EQ (l.scaleA.keyboard, R (22, 178, 421, 98));
    EXPECT_EQ (l.scaleA.restSelector, R (66, 286, 267, 26));
    EXPECT_EQ (l.aRootBox, R (385, 286, 58, 26));
}

TEST (EditorLayout, PluginDefaultSize)
{
    // The plug-in form at its default height gives the scale panels 8 px more than the standalone
    // form (272 against 264), and the bottom row moves down and shrinks by the same 8.
    const auto l = computeEditorLayout (920, 758, false, 10);

    EXPECT_EQ (l.extra, 8);
    EXPECT_EQ (l.scalePanelA.getHeight(), 272);
    EXPECT_EQ (l.scalePanelB.getHeight(), 272);
    EXPECT_EQ (l.timingPanel.getY(), 430);
    EXPECT_EQ (l.timingPanel.getHeight(), 300);
    EXPECT_EQ (l.routingHelpLink, R (12, 736, 240, 18));
}

TEST (EditorLayout, SmallestWindows)
{
    // The smallest height of each form yields the same rectangles: the plug-in form's extra 20 px
    // goes to its own strip, not to the panels.
    for (const auto& [standalone, height] : { std::pair { true, 616 }, std::pair { false, 636 } })
    {
        const auto l = computeEditorLayout (736, height, standalone, 10);
        EXPECT_EQ (l.extra, 0);
        EXPECT_EQ (l.rowHeight, 208);
        EXPECT_EQ (l.timingPanel.getBottom(), 630);
        EXPECT_FALSE (l.morphModeVisible);
        EXPECT_FALSE (l.curveVisible);
        // The three widths add to 224 + 255 + 217 + 2 * 10 = 716, the inner width of a 736 px
        // window.
        EXPECT_EQ (l.timingPanel, R (10, 422, 224, 208));
        EXPECT_EQ (l.morphPanel, R (244, 422, 255, 208));
        EXPECT_EQ (l.outputPanel, R (509, 422, 217, 208));
    }
}

TEST (EditorLayout, LargestWindow)
{
    // At twice the default size: scale panel height 264 + 295 = 559, row top 148 + 559 + 10 = 717,
    // and the row widths add to 580 + 660 + 560 + 20 = 1820 = 1840 - 20.
    const auto l = computeEditorLayout (1840, 1476, true, 10);
    EXPECT_EQ (l.extra, 295);
    EXPECT_EQ (l.scalePanelA, R (10, 148, 905, 559));
    EXPECT_EQ (l.rowTop, 717);
    EXPECT_EQ (l.rowHeight, 751);
    EXPECT_EQ (l.timingPanel.getWidth(), 580);
    EXPECT_EQ (l.morphPanel.getWidth(), 660);
    EXPECT_EQ (l.outputPanel.getWidth(), 560);
}

TEST (EditorLayout, TooSmallViewIsLaidOutAtTheMinimum)
{
    // A size under the minimum is clamped to 736 by 590 before layout, and width and height report
    // the clamped size, so every rectangle matches the minimum's.
    const auto small = computeEditorLayout (400, 300, true, 10);
    const auto minimum = computeEditorLayout (736, 590, true, 10);
    EXPECT_EQ (small.outputPanel, minimum.outputPanel);
    EXPECT_EQ (small.presetButtons, minimum.presetButtons);
    EXPECT_EQ (small.width, 736);
    EXPECT_EQ (small.height, 590);
}

TEST (EditorLayout, LowerMorphSelectorsAppearAtTheirHeights)
{
    struct Case
    {
        bool standalone;
        int height;
        bool morphMode, curve;
    };

    // Each pair lies one pixel either side of a threshold; the plug-in form's thresholds are
    // higher than the standalone form's.
    const Case cases[] = {
        { true, 679, false, false }, { true, 680, true, false },   { true, 725, true, false },
        { true, 726, true, true },   { false, 699, false, false }, { false, 700, true, false },
        { false, 749, true, false }, { false, 750, true, true },
    };

    for (const auto& c : cases)
    {
        const auto l = computeEditorLayout (920, c.height, c.standalone, 10);
        EXPECT_EQ (l.morphModeVisible, c.morphMode) << c.height;
        EXPECT_EQ (l.curveVisible, c.curve) << c.height;
    }
}

TEST (EditorLayout, ButtonsAndKnobsKeepTheirSizesAtEverySize)
{
    // The steps of 37 and 43 px reach sizes that are not round numbers, across the whole resizable
    // range.
    for (int width = 736; width <= 1840; width += 37)
        for (int height = 616; height <= 1476; height += 43)
        {
            const auto l = computeEditorLayout (width, height, true, 10);
            EXPECT_EQ (l.freezeButton.getWidth(), 80);
            EXPECT_EQ (l.intervalKnob.getWidth(), 62);
            EXPECT_EQ (l.scaleA.knobs[0].getWidth(), 58);
            // The panels tile the window with 10 px gaps.
            EXPECT_EQ (l.scalePanelB.getRight(), l.width - 10);
            EXPECT_EQ (l.outputPanel.getRight(), l.width - 10);
            EXPECT_EQ (l.morphPanel.getX(), l.timingPanel.getRight() + 10);
            EXPECT_EQ (l.timingPanel.getY(), l.scalePanelA.getBottom() + 10);
        }
}
