/*
 * Tests the panel fade: easeToward steps an alpha toward a target and reports whether it still
 * moves, and panelAlphaTargetsFor picks each panel's target from the morph position.
 */
#include "editor/PresetTracking.h"

#include <gtest/gtest.h>

using namespace editor;

TEST (PanelFade, ArrivesOnTheTwelfthFrameEitherWay)
{
    // The fade takes twelve frames in both directions, dimming and brightening.
    for (const auto& [from, to] : { std::pair { 1.0f, dimmedPanelAlpha }, std::pair { dimmedPanelAlpha, 1.0f } })
    {
        float alpha = from;
        int frames = 0;
        while (easeToward (alpha, to))
            ++frames;
        ++frames; // the frame that snapped
        EXPECT_EQ (frames, 12);
        EXPECT_EQ (alpha, to);
    }
}

TEST (PanelFade, TargetsFollowTheMorphEnds)
{
    struct Case
    {
        float morph, a, b;
    };
    // Panel a dims to 0.35 only from morph 99.95 up, and panel b only from 0.05 down. 99.9 and
    // 0.06 keep both at 1.
    const Case cases[] = {
        { 50.0f, 1.0f, 1.0f }, { 99.95f, 0.35f, 1.0f }, { 100.0f, 0.35f, 1.0f }, { 99.9f, 1.0f, 1.0f },
        { 0.05f, 1.0f, 0.35f }, { 0.0f, 1.0f, 0.35f },   { 0.06f, 1.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto t = panelAlphaTargetsFor (c.morph);
        EXPECT_EQ (t.a, c.a) << c.morph;
        EXPECT_EQ (t.b, c.b) << c.morph;
    }
}
