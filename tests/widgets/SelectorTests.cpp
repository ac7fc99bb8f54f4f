/*
 * Tests the segmented and curve selectors in two layers: pure helpers that map a position to a
 * segment, cell or tooltip index, and live widgets driven by synthetic clicks on a real
 * processor's parameters. A HostListener counts gesture begins, ends and changes, so each click
 * can be checked to form exactly one gesture, or none when its segment is already selected.
 * Highlight fades run on the message loop, so tests pump it with pumpUntil until isAnimating turns
 * false before reading the settled highlights.
 */
#include "WidgetTestSupport.h"

#include "ui/CurveSelector.h"
#include "ui/Palette.h"
#include "ui/SegmentedSelector.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Members initialise in declaration order, so the processor exists before the selector takes its
// "intervalMode" parameter; 300 px over three labels gives 100 px segments, with two tooltips for
// three labels.
struct SegmentedFixture : ::testing::Test
{
    std::unique_ptr<QuorAudioProcessor> processor = makeProcessor();
    juce::StringArray labels { "Sync", "Free", "Random" };
    ui::SegmentedSelector selector { &parameter (*processor, "intervalMode"), labels, ui::kEmerald, { "one", "two" } };

    SegmentedFixture()
    {
        // Putting the parameter on 0 before pumping gives every test a resting selector on the
        // first segment.
        setParameterValue (*processor, "intervalMode", 0.0f);
        selector.setBounds (0, 0, 300, 40);
        pumpUntil ([this] { return ! selector.isAnimating(); }); // the construction's check frame
    }
};
} // namespace

TEST (SegmentedSelectorGeometry, SegmentUnderAPosition)
{
    // A position along the selector and the segment expected under it.
    struct Case
    {
        float along;
        int segment;
    };
    // With 300 px and three segments each spans 100 px: 99.9 stays in 0 and 100 starts 1; 300 and
    // 1000 clamp to the last segment, -5 to the first.
    const Case cases[] = { { 0.0f, 0 },  { 99.9f, 0 }, { 100.0f, 1 }, { 200.0f, 2 },
                           { 299.0f, 2 }, { 300.0f, 2 }, { 1000.0f, 2 }, { -5.0f, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (ui::segmentIndexAt (c.along, 300.0f, 3), c.segment) << c.along;

    // Fewer tooltips than labels: the last tooltip serves the rest; none gives -1.
    EXPECT_EQ (ui::segmentTooltipIndexAt (250.0f, 300.0f, 3, 2), 1);
    // Position 10 lies in segment 0, which has its own tooltip.
    EXPECT_EQ (ui::segmentTooltipIndexAt (10.0f, 300.0f, 3, 2), 0);
    EXPECT_EQ (ui::segmentTooltipIndexAt (10.0f, 300.0f, 3, 0), -1);
}

TEST_F (SegmentedFixture, StartsOnTheParameterLitAtOnce)
{
    // The parameter is set before the new selector is built, so construction alone must light
    // segment 2 fully with no fade.
    setParameterValue (*processor, "intervalMode", 2.0f);
    ui::SegmentedSelector fresh { &parameter (*processor, "intervalMode"), labels, ui::kEmerald, {} };

    EXPECT_EQ (fresh.getSelectedIndex(), 2);
    EXPECT_EQ (fresh.getHighlights(), (std::vector<float> { 0.0f, 0.0f, 1.0f }));
    // Pumping confirms no animation moves the lights away from their initial values.
    EXPECT_TRUE (pumpUntil ([&] { return ! fresh.isAnimating(); }));
    EXPECT_EQ (fresh.getHighlights(), (std::vector<float> { 0.0f, 0.0f, 1.0f }));
}

TEST_F (SegmentedFixture, AClickSelectsAsOneGestureAndTheLightSlidesOverTenFrames)
{
    HostListener host (*processor);

    // x 150 falls in segment 1 (100 to 200), so intervalMode moves from 0 to 1.
    click (selector, { 150.0f, 20.0f });

    EXPECT_EQ (parameterValue (*processor, "intervalMode"), 1.0f);
    // One begin and one end mean the press and release form a single gesture.
    EXPECT_EQ (host.begins ("intervalMode"), 1);
    EXPECT_EQ (host.ends ("intervalMode"), 1);
    EXPECT_EQ (selector.getSelectedIndex(), 1);
    EXPECT_TRUE (selector.isAnimating());

    // Ten 16 ms frames move both lights; the animator then stops itself.
    EXPECT_TRUE (pumpUntil ([this] { return ! selector.isAnimating(); }));
    EXPECT_EQ (selector.getHighlights(), (std::vector<float> { 0.0f, 1.0f, 0.0f }));
    EXPECT_FALSE (selector.isAnimating());
}

TEST_F (SegmentedFixture, TheSelectedSegmentStartsNoGesture)
{
    HostListener host (*processor);
    // x 10 is segment 0, already selected by the fixture, so nothing reaches the host and no fade
    // starts.
    click (selector, { 10.0f, 20.0f });

    EXPECT_EQ (host.totalBegins(), 0);
    EXPECT_EQ (host.totalChanges(), 0);
    EXPECT_FALSE (selector.isAnimating());
}

TEST_F (SegmentedFixture, ClicksPastTheEndsAndWithAnyButtonSelect)
{
    click (selector, { 299.0f, 20.0f });
    EXPECT_EQ (parameterValue (*processor, "intervalMode"), 2.0f);

    // A point left of the selector clamps to segment 0, and the right button selects like the
    // left.
    click (selector, { -20.0f, 20.0f }, rightButton);
    EXPECT_EQ (parameterValue (*processor, "intervalMode"), 0.0f);

    // x 100 is the boundary and belongs to segment 1.
    click (selector, { 100.0f, 20.0f });
    EXPECT_EQ (parameterValue (*processor, "intervalMode"), 1.0f);
}

TEST_F (SegmentedFixture, ADisabledSelectorIgnoresClicksButFollowsItsParameter)
{
    juce::Component panel;
    panel.addAndMakeVisible (selector);

    // Disabling the selector itself and then only its parent must both block clicks.
    for (auto* disabled : { static_cast<juce::Component*> (&selector), &panel })
    {
        HostListener host (*processor);
        disabled->setEnabled (false);

        // x 250 lies in segment 2, which would change the parameter if the click were taken.
        click (selector, { 250.0f, 20.0f });
        EXPECT_EQ (parameterValue (*processor, "intervalMode"), 0.0f);
        EXPECT_EQ (host.totalBegins(), 0);

        // Re-enabling keeps the next pass testing only the other component's disabled state.
        disabled->setEnabled (true);
    }

    panel.setEnabled (false);
    // Even with its parent disabled the selector tracks outside parameter changes.
    setParameterValue (*processor, "intervalMode", 2.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 2);
}

TEST_F (SegmentedFixture, AChangeMidFadeTurnsTheLightsToTheNewestChoice)
{
    setParameterValue (*processor, "intervalMode", 2.0f);
    // Waiting only for the first rise catches segment 2 mid-fade, which the asserts below require.
    pumpUntil ([this] { return selector.getHighlights()[2] > 0.0f; }); // the first frame or so
    const auto partway = selector.getHighlights();
    ASSERT_GT (partway[2], 0.0f);
    ASSERT_LT (partway[2], 1.0f);

    // Choosing segment 1 mid-fade must fade segment 2 back out rather than finish lighting it.
    setParameterValue (*processor, "intervalMode", 1.0f);
    EXPECT_TRUE (pumpUntil ([this] { return ! selector.isAnimating(); }));
    EXPECT_EQ (selector.getHighlights(), (std::vector<float> { 0.0f, 1.0f, 0.0f }));
}

TEST_F (SegmentedFixture, AVerticalSelectorStacksItsKeys)
{
    ui::SegmentedSelector vertical { &parameter (*processor, "morphMode"),
                                     { "One-Shot", "Loop", "Bounce", "Extra" }, ui::kAmber, {} };
    vertical.setVertical();
    vertical.setBounds (0, 0, 60, 100);

    // Four keys over 100 px sit 25 px apart from y 3, each 19 px high and 54 px wide inside the 60
    // px width.
    for (const auto& [index, y] : { std::pair { 0, 3.0f }, { 1, 28.0f }, { 2, 53.0f }, { 3, 78.0f } })
    {
        EXPECT_EQ (vertical.getKeyBounds (index).getY(), y);
        EXPECT_EQ (vertical.getKeyBounds (index).getHeight(), 19.0f);
        EXPECT_EQ (vertical.getKeyBounds (index).getWidth(), 54.0f);
    }

    // y 60 falls in the third key (53 to 72), so morphMode becomes 2.
    click (vertical, { 5.0f, 60.0f });
    EXPECT_EQ (parameterValue (*processor, "morphMode"), 2.0f);
}

//==============================================================================
TEST (CurveSelector, CurveShapes)
{
    // Curve 0 is linear, 1 squares, 2 is smoothstep and 3 mirrors the square; an unknown index
    // such as 7 falls back to linear. At x 0.5 they give 0.5, 0.25, 0.5 and 0.75.
    for (const auto x : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        EXPECT_FLOAT_EQ (ui::applyMorphCurve (0, x), x);
        EXPECT_FLOAT_EQ (ui::applyMorphCurve (1, x), x * x);
        EXPECT_FLOAT_EQ (ui::applyMorphCurve (2, x), 3 * x * x - 2 * x * x * x);
        EXPECT_FLOAT_EQ (ui::applyMorphCurve (3, x), 1 - (1 - x) * (1 - x));
        EXPECT_FLOAT_EQ (ui::applyMorphCurve (7, x), x);
    }

    // Exponential starts flat, logarithmic ends flat, the S-curve is flat at both ends.
    EXPECT_LT (ui::applyMorphCurve (1, 0.1f), 0.02f);
    EXPECT_GT (ui::applyMorphCurve (3, 0.9f), 0.98f);
    EXPECT_LT (ui::applyMorphCurve (2, 0.05f), 0.01f);
    EXPECT_GT (ui::applyMorphCurve (2, 0.95f), 0.99f);
}

TEST (CurveSelector, CellsAndTooltips)
{
    struct Case
    {
        float x;
        int cell;
    };
    // Four cells across 200 px are 50 px each: 49.9 is cell 0, 50 cell 1, 150 cell 3; 200 and
    // beyond clamp to 3, negatives to 0.
    const Case cases[] = { { 0.0f, 0 }, { 49.9f, 0 }, { 50.0f, 1 }, { 150.0f, 3 }, { 199.0f, 3 }, { 200.0f, 3 }, { -3.0f, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (ui::curveCellAt (c.x, 200.0f), c.cell) << c.x;

    EXPECT_EQ (ui::curveTooltip (0), "Linear - steady pace");
    EXPECT_EQ (ui::curveTooltip (1), "Exponential - starts slow, ends fast");
    EXPECT_EQ (ui::curveTooltip (2), "S-Curve - eases in and out");
    EXPECT_EQ (ui::curveTooltip (3), "Logarithmic - starts fast, ends slow");
}

TEST (CurveSelector, AClickSelectsTheCurveAsOneGestureAndFades)
{
    auto processor = makeProcessor();
    setParameterValue (*processor, "morphCurve", 1.0f);
    ui::CurveSelector selector (&parameter (*processor, "morphCurve"), ui::kAmber);
    selector.setBounds (0, 0, 200, 40);

    EXPECT_EQ (selector.getSelectedIndex(), 1);
    EXPECT_EQ (selector.getHighlights(), (std::array<float, 4> { 0.0f, 1.0f, 0.0f, 0.0f }));
    EXPECT_TRUE (pumpUntil ([&] { return ! selector.isAnimating(); }));

    HostListener host (*processor);
    click (selector, { 60.0f, 20.0f }); // already selected
    EXPECT_EQ (host.totalBegins(), 0);
    EXPECT_FALSE (selector.isAnimating());

    // x 200 is the right edge and clamps to cell 3; the right button selects too.
    click (selector, { 200.0f, 20.0f }, rightButton);
    EXPECT_EQ (parameterValue (*processor, "morphCurve"), 3.0f);
    EXPECT_EQ (host.begins ("morphCurve"), 1);
    EXPECT_EQ (host.ends ("morphCurve"), 1);
    EXPECT_TRUE (selector.isAnimating());

    EXPECT_TRUE (pumpUntil ([&] { return ! selector.isAnimating(); }));
    EXPECT_EQ (selector.getHighlights(), (std::array<float, 4> { 0.0f, 0.0f, 0.0f, 1.0f }));
    EXPECT_FALSE (selector.isAnimating());
}
