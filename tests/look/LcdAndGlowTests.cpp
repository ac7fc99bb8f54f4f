/*
 * Pixel tests for the LED meter, glow, shadowed and embossed text, scanlines and the panel
 * surfaces. The meter is checked most closely. Its output must match drawLedMeterSegmentBySegment
 * byte for byte: a reference that fills each segment as a rounded rectangle straight onto the
 * case. The match must hold across sizes, positions, pixel scales, the colour left set before
 * drawing, placements inside a window image and partial repaints over the plate. drawEmbossedText
 * is compared in the same way with three plain drawText calls. Other tests check lit counts,
 * bounds, clamping, and that helpers leave the caller's colour and coordinates as the tests
 * expect.
 */
#include <gtest/gtest.h>

#include "look/RenderHelpers.h"
#include "support/CachedLayerComparison.h"
#include "ui/Fonts.h"
#include "ui/LcdAndGlowDrawing.h"
#include "ui/Palette.h"
#include "ui/PanelDrawing.h"

namespace
{
const juce::Colour kPureRed { 0xffff0000 };
// The colour both the reference and the expectations use for a segment that is not lit.
const juce::Colour kUnlitSegment { 0xff1e2733 };

// A 20 x 160 meter: inner height 154, segments (154 - 22) / 12 = 11 px high, 2 px apart.
juce::Image meter (float level)
{
    return lookTest::render (20, 160, [=] (juce::Graphics& g) { ui::drawLedMeter (g, { 0.0f, 0.0f, 20.0f, 160.0f }, level); });
}

juce::Colour segmentColour (const juce::Image& image, int i)
{
    // Segment i counts up from the bottom: top = 3 + 154 - 11(i + 1) - 2i. Segment 0 spans
    // 146..157 and is sampled at row 151; segment 11 spans 3..14 and is sampled at row 8.
    const float top = 3.0f + 154.0f - (float) (i + 1) * 11.0f - 2.0f * (float) i;
    return image.getPixelAt (10, (int) (top + 5.5f));
}

TEST (LedMeter, LightsSegmentsFromTheBottomInGreenAmberAndRed)
{
    // The lit count is ceil(level * 12) after clamping the level to 1. 0.01 gives 1, 0.75 gives
    // exactly 9, 0.76 gives ceil(9.12) = 10, 4.0 gives 12, and levels at or below 0 give none.
    const std::pair<float, int> cases[] = { { -0.3f, 0 }, { 0.0f, 0 }, { 0.01f, 1 }, { 0.75f, 9 }, { 0.76f, 10 },
                                            { 1.0f, 12 }, { 4.0f, 12 } };
    for (auto [level, litCount] : cases)
    {
        const auto image = meter (level);
        for (int i = 0; i < 12; ++i)
        {
            // Segments 0-8 are green, 9-10 amber and 11 red once lit.
            const auto expected = i >= litCount ? kUnlitSegment : i < 9 ? ui::kGreen : i < 11 ? ui::kAmber : ui::kRed;
            EXPECT_EQ (segmentColour (image, i), expected) << "level " << level << " segment " << i;
        }
    }
}

// The meter with every segment filled straight onto the case, one rounded rectangle each: the
// drawing its kept segment columns must reproduce exactly.
void drawLedMeterSegmentBySegment (juce::Graphics& g, juce::Rectangle<float> bounds, float level)
{
    g.setColour (juce::Colour (0xff0a0b0d));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (ui::kBlack.withAlpha ((juce::uint8) 0x99));
    // The half-pixel inset centres the 1 px stroke on whole pixels, just inside the bounds.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, bounds.getWidth() - 1.0f, bounds.getHeight() - 1.0f, 4.0f, 1.0f);

    const float ix = bounds.getX() + 3.0f, iy = bounds.getY() + 3.0f;
    // The inner size is clamped at 0 so tiny bounds never give a negative width or height.
    const float iw = juce::jmax (bounds.getWidth() - 6.0f, 0.0f), ih = juce::jmax (bounds.getHeight() - 6.0f, 0.0f);
    // Twelve segments share the inner height less eleven 2 px gaps (22 px). An inner height of 154
    // gives 11 px; the 42 px meter's 36 gives 1.17 px.
    const float s = (ih - 22.0f) / 12.0f;
    const int lit = level > 0.0f ? (int) std::ceil (juce::jmin (level, 1.0f) * 12.0f) : 0;

    for (int i = 0; i < 12; ++i)
    {
        // The colour is set even for skipped segments, so the reference always leaves the last
        // segment's colour set; the tests read that colour back from a pixel.
        g.setColour (i >= lit ? kUnlitSegment : i < 9 ? ui::kGreen : i < 11 ? ui::kAmber : ui::kRed);
        // Segments have no height when the inner height is 22 or less, that is, when the bounds
        // are 28 px high or less.
        if (s <= 0.0f)
            continue;
        g.fillRoundedRectangle (ix, iy + ih - (float) (i + 1) * s - 2.0f * (float) i, iw, s, 1.0f);
    }
}

TEST (LedMeter, KeptSegmentsDrawExactlyWhatFillingEachSegmentDraws)
{
    // The output panel's 12 x 42 meter where the panel puts it, and other sizes and places; every
    // number of lit segments; pixel scales 1, and 2 and 1.5, where nothing is kept.
    const juce::Rectangle<float> meters[] = { { 177.0f, 36.0f, 12.0f, 42.0f }, { 0.0f, 0.0f, 12.0f, 42.0f }, { 134.0f, 36.0f, 12.0f, 42.0f },
                                              { 3.0f, 5.0f, 20.0f, 160.0f }, { 40.0f, 9.0f, 9.0f, 31.0f }, { 7.0f, 1.0f, 30.0f, 200.0f } };
    for (const auto& meter : meters)
        for (int lit = 0; lit <= 12; ++lit)
            for (const float scale : { 1.0f, 2.0f, 1.5f })
            {
                // lit / 12 - 0.01 lights exactly lit segments. Lit 5 gives 0.4067 * 12 = 4.88, so
                // 5; lit 0 gives a negative level, so none.
                const auto level = (float) lit / 12.0f - 0.01f;
                // The image holds the meter plus a 4 px margin, scaled to device pixels.
                const auto w = juce::roundToInt ((meter.getRight() + 4.0f) * scale), h = juce::roundToInt ((meter.getBottom() + 4.0f) * scale);
                const auto paint = [&] (auto&& draw) {
                    // Wraps a drawing so both renders get the same scale, then a 1 px fill shows
                    // which colour the drawing left set.
                    return [&, draw] (juce::Graphics& g) {
                        g.addTransform (juce::AffineTransform::scale (scale));
                        draw (g);
                        g.fillRect (0, 0, 1, 1); // in the colour the meter left set
                    };
                };
                const auto straight = layertest::paintOnCanvas (w, h, ui::kWhite, paint ([&] (juce::Graphics& g) { drawLedMeterSegmentBySegment (g, meter, level); }));

                // The comparison is repeated for each colour that was set before the meter draws,
                // since the meter's kept drawing must not depend on it.
                for (const auto before : layertest::colourLeftBefore)
                {
                    const auto renders = layertest::renderCachedAndDirect (w, h, before, paint ([&] (juce::Graphics& g) { ui::drawLedMeter (g, meter, level); }));
                    const auto context = meter.toString() + ", " + juce::String (lit) + " lit, scale " + juce::String (scale);
                    // All three must equal the reference exactly: the first render that fills the
                    // cache, a second render from the kept image, and a direct render.
                    EXPECT_EQ (layertest::maxChannelDifference (renders.cached, straight), 0) << context;
                    EXPECT_EQ (layertest::maxChannelDifference (renders.cachedAgain, straight), 0) << context << ", from the kept image";
                    EXPECT_EQ (layertest::maxChannelDifference (renders.direct, straight), 0) << context << ", drawn directly";
                }
            }
}

TEST (LedMeter, KeptSegmentsMatchWhereverTheWindowPutsThePanel)
{
    // The panel's meter at each place a panel width gives it, painted into a window image at
    // several places, as the window's repaints put the panel's origin anywhere.
    juce::Image kept (juce::Image::ARGB, 730, 100, true), straight (juce::Image::ARGB, 730, 100, true);

    // Every whole-pixel meter x from 60 to 460, shown through a 20 x 50 window area at four
    // horizontal and two vertical places.
    for (int x = 60; x <= 460; ++x)
        for (const int left : { 0, 37, 250, 700 })
            for (const int top : { 0, 45 })
                for (const int lit : { 0, 5, 12 })
                {
                    const juce::Rectangle<float> meter ((float) x, 36.0f, 12.0f, 42.0f);
                    const auto level = (float) lit / 12.0f - 0.01f;
                    const juce::Rectangle<int> shown (left, top, 20, 50);
                    const auto paint = [&] (juce::Image& window, auto&& draw) {
                        // The clipped image shares the window's pixels, so the meter lands at a
                        // different device offset for each window place.
                        auto area = window.getClippedImage (shown);
                        juce::Graphics g (area);
                        g.fillAll (juce::Colour (0xff2a2d33));
                        // Moves the meter's top-left corner to (3, 3) inside the shown area.
                        g.setOrigin ({ 3 - x, 3 - 36 });
                        draw (g);
                        return area;
                    };
                    // Each side paints into its own window image, so the kept meter drawing is
                    // compared with the reference at the same window places.
                    EXPECT_TRUE (lookTest::samePixels (paint (kept, [&] (juce::Graphics& g) { ui::drawLedMeter (g, meter, level); }),
                                                       paint (straight, [&] (juce::Graphics& g) { drawLedMeterSegmentBySegment (g, meter, level); })))
                        << "meter at x " << x << ", shown at " << shown.toString() << ", " << lit << " lit";
                }
}

TEST (LedMeter, ARepaintOfItsLightsDrawsWhatAFullPaintDrawsThere)
{
    // A window's repaint of the lights, or of any part of them (a row, a column, the last column,
    // one pixel), alone or with other parts of the window, after the plate under them is painted:
    // byte for byte what the whole meter painted at the new level shows there, whatever the level
    // was before.
    const juce::Colour plate { 0xff2a2d33 };
    const juce::Rectangle<int> meters[] = { { 134, 36, 12, 42 }, { 0, 0, 12, 42 }, { 3, 5, 20, 160 }, { 40, 9, 9, 31 }, { 7, 1, 30, 200 } };

    for (const auto& meter : meters)
        for (const int scale : { 1, 2 })
        {
            // The repaint shapes below are cut from the lights area that the meter reports for
            // these bounds.
            const auto lights = ui::ledMeterLightsArea (meter);
            const auto b = lights.getBottom() - 1, r = lights.getRight() - 1;
            // The whole lights area, its top row, its left column, its right column, its
            // bottom-right pixel, and an inset block.
            const juce::Rectangle<int> repaints[] = { lights, lights.withHeight (1), lights.withWidth (1), { r, lights.getY(), 1, lights.getHeight() },
                                                      { r, b, 1, 1 }, lights.reduced (2, 5) };
            // Beside the lights, clear of the case: a window's repaint holds other parts as well.
            const juce::Rectangle<int> elsewhere[] = { {}, { meter.getRight() + 1, meter.getY(), 3, 5 }, { meter.getX(), meter.getBottom() + 1, 4, 2 } };
            const auto w = (meter.getRight() + 4) * scale, h = (meter.getBottom() + 4) * scale;
            const auto paint = [&] (juce::Image& image, const juce::RectangleList<int>& area, int lit) {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale ((float) scale));
                // The repaint is clipped before the plate is filled, as a window repaint clips its
                // paint.
                g.reduceClipRegion (area);
                g.fillAll (plate);
                ui::drawLedMeter (g, meter.toFloat(), (float) lit / 12.0f - 0.01f);
            };
            const auto full = [&] (int lit) {
                juce::Image image (juce::Image::ARGB, w, h, true);
                paint (image, juce::Rectangle<int> (0, 0, w, h), lit);
                return image;
            };

            std::vector<juce::Image> fullPaints;
            // The thirteen full paints serve both as expected images and as the images a repaint
            // starts from.
            for (int lit = 0; lit <= 12; ++lit)
                fullPaints.push_back (full (lit));

            for (int lit = 0; lit <= 12; ++lit)
            {
                const auto& expected = fullPaints[(size_t) lit];
                // The old level is either 0 or another level; for example, lit 10 starts from (10
                // + 5) % 13 = 2.
                for (const int before : { 0, (lit + 5) % 13 })
                    for (const auto& lightsPart : repaints)
                        for (const auto& other : elsewhere)
                        {
                            juce::RectangleList<int> area (lightsPart);
                            area.add (other);

                            // Above pixel scale 1 the renderer tests a clip by its bounds alone and
                            // fills the segments as paths, whose edges it rounds where the clip's
                            // right edge cuts them: there the panel repaints the whole meter, and
                            // this checks the lights alone.
                            const auto right = area.getBounds().getRight();
                            if (scale > 1 && (! other.isEmpty() || (right > lights.getX() && right < lights.getRight())))
                                continue;

                            // Starts from the whole meter painted at the old level and repaints
                            // only the area.
                            auto repainted = fullPaints[(size_t) before].createCopy();
                            paint (repainted, area, lit);

                            // The new level inside what was repainted, the old one elsewhere.
                            auto expectedThere = fullPaints[(size_t) before].createCopy();
                            for (const auto& part : area)
                            {
                                // Repaint areas are in logical pixels; multiplying by the scale
                                // gives the device pixels to copy.
                                const auto device = part * scale;
                                for (int y = device.getY(); y < device.getBottom(); ++y)
                                    for (int x = device.getX(); x < device.getRight(); ++x)
                                        expectedThere.setPixelAt (x, y, expected.getPixelAt (x, y));
                            }

                            EXPECT_TRUE (lookTest::samePixels (repainted, expectedThere))
                                << meter.toString() << " at scale " << scale << ", " << before << " -> " << lit
                                << " lit, repaint " << lightsPart.toString() << " and " << other.toString();
                        }
            }
        }
}

TEST (LedMeter, BelowItsMinimumHeightDrawsOnlyTheCase)
{
    // 28 px leaves segments 0 px high; less would give negative heights.
    for (float height : { 28.0f, 20.0f, 8.0f, 0.0f })
    {
        const auto image = lookTest::render (20, 80, [=] (juce::Graphics& g) {
            // The meter starts 30 px down, so a correct drawing stays in rows 29..59.
            ui::drawLedMeter (g, { 0.0f, 30.0f, 20.0f, height }, 1.0f);
        });
        const auto drawn = lookTest::visibleBounds (image);
        EXPECT_TRUE (drawn.isEmpty() || juce::Rectangle<int> (0, 30, 20, (int) height).expanded (1).contains (drawn)) << "height " << height;
        // Any pixel whose green channel is over 100 is taken as a lit segment, and none may appear
        // at full level.
        EXPECT_EQ (lookTest::countPixels (image, [] (juce::Colour c) { return c.getGreen() > 100; }), 0) << "height " << height;
    }
}

TEST (GlowPath, DrawsOnlyAGlowAroundThePath)
{
    juce::Path square;
    // A 20 px square from (20, 20) to (40, 40).
    square.addRectangle (20.0f, 20.0f, 20.0f, 20.0f);
    const auto image = lookTest::render (60, 60, [&] (juce::Graphics& g) { ui::drawGlowPath (g, square, kPureRed, 6); });
    const auto drawn = lookTest::visibleBounds (image);
    // With radius 6 the visible glow must reach at least 4 px past the square (16..44) and at most
    // 8 px (12..48).
    EXPECT_TRUE (drawn.contains (juce::Rectangle<int> (16, 16, 28, 28)));
    EXPECT_TRUE (juce::Rectangle<int> (12, 12, 36, 36).contains (drawn));
    // The square's centre must also show strong red.
    EXPECT_GT (lookTest::redExcess (image.getPixelAt (30, 30)), 100);
}

TEST (GlowPath, EmptyOrHugePathsDrawNothingAndLeaveTheGraphicsAsItWas)
{
    // A path that only moves has no outline; the huge path is 5000 px wide; the empty path has
    // nothing at all.
    juce::Path movesOnly;
    movesOnly.startNewSubPath (5.0f, 5.0f);
    juce::Path huge;
    huge.addRectangle (0.0f, 0.0f, 5000.0f, 10.0f);
    juce::Path empty;
    for (const auto* path : { &movesOnly, &huge, &empty })
    {
        const auto image = lookTest::render (60, 60, [&] (juce::Graphics& g) {
            g.setColour (ui::kCyan);
            ui::drawGlowPath (g, *path, kPureRed, 6);
            g.fillRect (0, 0, 1, 1);  // still in the caller's colour and coordinates
        });
        // Only the caller's 1 px fill is visible, at the origin and in cyan, so neither the colour
        // nor the transform was left changed.
        EXPECT_EQ (lookTest::visibleBounds (image), juce::Rectangle<int> (0, 0, 1, 1));
        EXPECT_EQ (image.getPixelAt (0, 0), ui::kCyan);
    }
}

TEST (GlowPath, RadiusBelowOneIsRaisedToOne)
{
    juce::Path dot;
    dot.addEllipse (10.0f, 10.0f, 4.0f, 4.0f);
    // Radii of 0 and -3 must still draw some glow.
    for (int radius : { 0, -3 })
    {
        const auto image = lookTest::render (30, 30, [&] (juce::Graphics& g) { ui::drawGlowPath (g, dot, kPureRed, radius); });
        EXPECT_FALSE (lookTest::visibleBounds (image).isEmpty());
    }
}

TEST (GlowText, CentresTheGlowVerticallyEvenForBottomJustifiedText)
{
    // The area's vertical centre is at y = 40.
    const juce::Rectangle<int> area (10, 10, 100, 60);
    auto draw = [&] (juce::Justification justification, int glowRadius) {
        return lookTest::render (120, 80, [&] (juce::Graphics& g) {
            g.setFont (ui::makeFont (16.0f, true));
            ui::drawGlowText (g, "120", area, justification, kPureRed, glowRadius);
        });
    };
    const auto bottom = draw (juce::Justification::bottomLeft, 4);
    const auto drawn = lookTest::visibleBounds (bottom);
    EXPECT_LT (drawn.getY(), area.getCentreY() - 4);  // the glow reaches up to the middle
    EXPECT_GT (drawn.getBottom(), area.getBottom() - 6);  // the text sits at the bottom
}

TEST (GlowText, EmptyTextDrawsNothingButSetsTheColour)
{
    const auto image = lookTest::render (60, 30, [] (juce::Graphics& g) {
        // An empty text with amber glow: nothing may be drawn, yet amber is left set, as the
        // following 1 px fill shows.
        ui::drawGlowText (g, {}, { 0, 0, 60, 30 }, juce::Justification::centred, ui::kAmber, 4);
        g.fillRect (0, 0, 1, 1);
    });
    EXPECT_EQ (lookTest::visibleBounds (image), juce::Rectangle<int> (0, 0, 1, 1));
    EXPECT_EQ (image.getPixelAt (0, 0), ui::kAmber);
}

TEST (TextWithShadow, ShadowSitsOnePixelRightAndDown)
{
    auto draw = [] (auto&& paint) {
        return lookTest::render (40, 30, [&] (juce::Graphics& g) {
            g.setFont (ui::makeFont (20.0f));
            paint (g);
        });
    };
    // With a transparent text colour only the shadow remains.
    const auto shadow = draw ([] (juce::Graphics& g) {
        // A transparent text colour leaves only the shadow visible.
        ui::drawTextWithShadow (g, "Hi", { 0, 0, 40, 30 }, juce::Justification::centred, juce::Colours::transparentBlack);
    });
    const auto text = draw ([] (juce::Graphics& g) {
        g.setColour (ui::kWhite);
        g.drawText ("Hi", juce::Rectangle<int> (0, 0, 40, 30), juce::Justification::centred, true);
    });
    ASSERT_FALSE (lookTest::visibleBounds (text).isEmpty());
    // The shadow's bounds are the text's moved one pixel right and down, and its centre pixel has
    // no red.
    EXPECT_EQ (lookTest::visibleBounds (shadow), lookTest::visibleBounds (text).translated (1, 1));
    EXPECT_EQ (shadow.getPixelAt (lookTest::visibleBounds (shadow).getCentreX(), lookTest::visibleBounds (shadow).getCentreY()).getRed(), 0);
}

// The embossed label as three drawText calls draw it: the reference its single layout must match.
void drawEmbossedTextByThreeCalls (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                   juce::Justification justification)
{
    // The area is rounded to whole pixels, as drawText's integer form needs.
    const auto x = juce::roundToInt (area.getX()), y = juce::roundToInt (area.getY());
    const auto w = juce::roundToInt (area.getWidth()), h = juce::roundToInt (area.getHeight());
    // The lower copies come first so the white copy lies on top: 0x8c alpha two pixels down, 0xd9
    // one pixel down.
    g.setColour (ui::kBlack.withAlpha ((juce::uint8) 0x8c));
    g.drawText (text, x, y + 2, w, h, justification, true);
    g.setColour (ui::kBlack.withAlpha ((juce::uint8) 0xd9));
    g.drawText (text, x, y + 1, w, h, justification, true);
    g.setColour (ui::kWhite);
    g.drawText (text, x, y, w, h, justification, true);
}

TEST (EmbossedText, DrawsWhatThreeDrawTextCallsDrawByteForByte)
{
    struct Case
    {
        const char* text;
        float height;
        juce::Rectangle<float> area;
        juce::Justification justification;
    };
    // The cases cover fractional areas, a width that forces an ellipsis, left and right
    // justification, and empty text.
    const Case cases[] = {
        { "0.0%", 17.0f, { 0.0f, 0.0f, 277.0f, 44.0f }, juce::Justification::centred },
        { "7.3%", 17.0f, { 0.0f, 0.0f, 277.0f, 44.0f }, juce::Justification::centred },
        { "49.9%", 17.0f, { 0.0f, 0.0f, 277.0f, 44.0f }, juce::Justification::centred },
        { "63.1%", 17.0f, { 0.4f, 0.6f, 276.5f, 40.5f }, juce::Justification::centred },
        { "100.0%", 17.0f, { 0.0f, 0.0f, 301.0f, 37.0f }, juce::Justification::centred },
        { "100.0%", 17.0f, { 0.0f, 0.0f, 30.0f, 44.0f }, juce::Justification::centred }, // cut short with an ellipsis
        { "A", 20.0f, { 10.0f, 0.0f, 257.0f, 44.0f }, juce::Justification::centredLeft },
        { "B", 20.0f, { 10.0f, 0.0f, 257.0f, 44.0f }, juce::Justification::centredRight },
        { "", 17.0f, { 0.0f, 0.0f, 277.0f, 44.0f }, juce::Justification::centred },
    };
    // No clip; a clip only the two lower copies reach; a clip inside the text; one nothing reaches.
    const juce::Rectangle<int> clips[] = { { 0, 0, 320, 60 }, { 0, 44, 320, 2 }, { 130, 18, 9, 6 }, { 0, 50, 320, 10 } };

    // Every case under every clip at scales 1 and 2; each render starts from the same plate
    // colour.
    for (const auto& c : cases)
        for (const auto& clip : clips)
            for (const float scale : { 1.0f, 2.0f })
            {
                const auto paint = [&] (auto&& draw) {
                    return lookTest::render (juce::roundToInt (320 * scale), juce::roundToInt (60 * scale), [&] (juce::Graphics& g) {
                        g.addTransform (juce::AffineTransform::scale (scale));
                        g.fillAll (juce::Colour (0xff2a2d33));
                        g.reduceClipRegion (clip);
                        g.setFont (ui::makeFont (c.height, true));
                        draw (g);
                        g.fillRect (0, 0, 1, 1); // in the colour the drawing left set
                    });
                };
                const auto single = paint ([&] (juce::Graphics& g) { ui::drawEmbossedText (g, c.text, c.area, c.justification); });
                const auto threeCalls = paint ([&] (juce::Graphics& g) { drawEmbossedTextByThreeCalls (g, c.text, c.area, c.justification); });
                // The two images must match pixel for pixel, including the 1 px fill in whatever
                // colour each drawing left set.
                EXPECT_TRUE (lookTest::samePixels (single, threeCalls))
                    << c.text << " in " << c.area.toString() << ", clip " << clip.toString() << ", scale " << scale;
            }
}

TEST (LcdScanlines, DrawOneDarkLineEveryThreePixels)
{
    const auto image = lookTest::render (40, 20, [] (juce::Graphics& g) {
        g.fillAll (ui::kWhite);
        ui::drawLcdScanlines (g, { 0.0f, 0.0f, 40.0f, 20.0f });
    });
    // Row y is darkened exactly when y % 3 == 0, so rows 0, 3, ... 18 on the centre column.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ (image.getPixelAt (20, y).getBrightness() < 0.95f, y % 3 == 0) << "row " << y;

    // A 1 px high area starting at y = 2 gets a single line in row 2 and nothing outside it.
    const auto thin = lookTest::render (40, 5, [] (juce::Graphics& g) { ui::drawLcdScanlines (g, { 0.0f, 2.0f, 40.0f, 1.0f }); });
    EXPECT_EQ (lookTest::visibleBounds (thin).getY(), 2);
    EXPECT_EQ (lookTest::visibleBounds (thin).getHeight(), 1);
}

// Every surface stays inside its bounds. (Plates and wells narrower than twice their corner radius
// draw their edge lines from x + r to right - r, past their ends.)
TEST (Surfaces, StayInsideTheirBounds)
{
    // Each surface helper under a name for the failure message, with fixed corner radii and
    // colours.
    const std::pair<const char*, std::function<void (juce::Graphics&, juce::Rectangle<float>)>> helpers[] = {
        { "panel plate", [] (juce::Graphics& g, juce::Rectangle<float> b) { ui::drawMetalPlate (g, b, 10.0f, true); } },
        { "backplate", [] (juce::Graphics& g, juce::Rectangle<float> b) { ui::drawMetalPlate (g, b, 16.0f, false); } },
        { "recess", [] (juce::Graphics& g, juce::Rectangle<float> b) { ui::drawRecess (g, b, 4.0f); } },
        { "lcd", [] (juce::Graphics& g, juce::Rectangle<float> b) { ui::drawLcdScreen (g, b, ui::kEmerald); } },
        { "scanlines", [] (juce::Graphics& g, juce::Rectangle<float> b) { ui::drawLcdScanlines (g, b); } },
        { "meter", [] (juce::Graphics& g, juce::Rectangle<float> b) { ui::drawLedMeter (g, b, 1.0f); } },
    };
    for (const auto& [name, draw] : helpers)
        for (auto size : { juce::Point { 60, 40 }, juce::Point { 30, 12 } })
        {
            const juce::Rectangle<int> bounds (20, 20, size.x, size.y);
            const auto image = lookTest::render (100, 100, [&] (juce::Graphics& g) { draw (g, bounds.toFloat()); });
            const auto drawn = lookTest::visibleBounds (image);
            // One pixel of slack allows for anti-aliasing at the edges; drawing nothing also
            // passes.
            EXPECT_TRUE (drawn.isEmpty() || bounds.expanded (1).contains (drawn))
                << name << " at " << size.x << " x " << size.y << " drew " << drawn.toString();
        }
}
} // namespace
