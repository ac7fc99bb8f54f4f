/*
 * Turns a window size and form into fixed pixel rectangles for every widget. computeEditorLayout
 * clamps the size to the minimum, then places the six panels. It derives each widget's box from
 * its panel's edges and calls computeScaleBlock for both scale panels. Extra height grows the
 * scale panels and the bottom row. Extra width stretches the panels while widgets keep fixed
 * offsets inside them.
 */
#include "editor/EditorLayout.h"

#include <algorithm>

namespace editor
{
ScaleBlockLayout computeScaleBlock (juce::Rectangle<int> p)
{
    ScaleBlockLayout block;
    block.keyboard = { p.getX() + 12, p.getY() + 30, p.getWidth() - 24, p.getHeight() - 166 };
    block.restSelector = { p.getX() + 56, p.getBottom() - 126, p.getWidth() - 178, 26 };

    // Four equal cells across the inner width, each knob centred in its cell.
    const int cell = (p.getWidth() - 24) / 4;
    // Knobs are 58 px unless the cell is narrower than 66 px, in which case cell minus 8 leaves 4
    // px each side; a 450 px panel gives cell 106, knob 58 and a centring offset of 24.
    const int knobSize = cell < 66 ? cell - 8 : 58;

    for (int i = 0; i < 4; ++i)
        block.knobs[(size_t) i] = { p.getX() + 12 + (cell - knobSize) / 2 + i * cell, p.getBottom() - 88, knobSize,
                                    knobSize };

    return block;
}

juce::Rectangle<int> valueLabelBounds (juce::Rectangle<int> k, int gap)
{
    return { k.getX() + k.getWidth() / 2 - 34, k.getBottom() + gap, 68, 18 };
}

EditorLayout computeEditorLayout (int width, int height, bool standalone, int numPresetButtons)
{
    EditorLayout l;
    const int W = std::max (width, minimumLayoutWidth);
    const int H = std::max (height, minimumLayoutHeight);
    const int half = (W - 30) / 2;

    // Of the height beyond 738 px, two fifths go to the scale panels, the rest to the bottom row.
    l.width = W;
    l.height = H;
    // With H = 858 the surplus over 738 is 120 and extra is (1716 - 1476) / 5 = 48, so rowTop is
    // 470 and each scale panel is 312 tall; rowHeight takes the other 72 px.
    l.extra = H > 738 ? (2 * H - 1476) / 5 : 0;
    l.rowTop = 422 + l.extra;
    const int bottomMargin = standalone ? 8 : 28; // the plug-in form keeps room for the routing-help link
    // Held at no less than 208 px; at the minimum height of 590 the standalone form would give 590
    // - 8 - 422 = 160, so 208 is used.
    l.rowHeight = std::max (208, H - bottomMargin - l.rowTop);

    // The bottom row splits W - 40 in the ratio 29 : 33 : 28.
    const int timingWidth = (29 * W - 1160) / 90;
    const int morphWidth = (33 * W - 1320) / 90;

    l.presetsPanel = { 10, 64, W - 20, 76 };
    l.scalePanelA = { 10, 148, half, 264 + l.extra };
    l.scalePanelB = { half + 20, 148, W - half - 30, 264 + l.extra };
    l.timingPanel = { 10, l.rowTop, timingWidth, l.rowHeight };
    l.morphPanel = { timingWidth + 20, l.rowTop, morphWidth, l.rowHeight };
    l.outputPanel = { timingWidth + morphWidth + 30, l.rowTop, W - 40 - timingWidth - morphWidth, l.rowHeight };

    // The morph mode selector ends 238 px below the panel top and the curve selector 282 px below
    // it, so these thresholds leave 12 and 14 px under each.
    l.morphModeVisible = l.rowHeight >= 250;
    l.curveVisible = l.rowHeight >= 296;

    l.freezeButton = { W - 552, 16, 80, 26 };
    l.optionsButton = { W - 38, 16, 28, 26 };
    l.panicButton = { W - 120, 16, 72, 26 };
    l.internalTempoSlider = { W - 240, 14, 108, 30 };
    l.tempoSourceSelector = { W - 410, 16, 140, 26 };
    l.transportButton = { W - 412, 16, 76, 26 };

    const auto& A = l.scalePanelA;
    const auto& B = l.scalePanelB;
    l.aRootBox = { A.getRight() - 70, A.getBottom() - 126, 58, 26 };
    l.bRootBox = { B.getRight() - 70, B.getBottom() - 126, 58, 26 };
    l.scaleA = computeScaleBlock (A);
    l.scaleB = computeScaleBlock (B);

    const auto& T = l.timingPanel;
    const int selectorX = T.getX() + 12;
    // Centres the 62 px knob in the space between 134 px from the panel's left edge and the 12 px
    // right margin, since (width - 146 - 62) / 2 is (width - 208) / 2.
    const int knobX = T.getX() + 134 + (T.getWidth() - 208) / 2;
    l.intervalModeSelector = { selectorX, T.getY() + 52, 122, 96 };
    l.lengthModeSelector = { selectorX, T.getY() + 190, 122, 96 };
    l.intervalKnob = { knobX, T.getY() + 54, 62, 62 };
    l.lengthKnob = { knobX, T.getY() + 192, 62, 62 };

    const auto& M = l.morphPanel;
    l.morphBar = { M.getX() + 12, M.getY() + 30, M.getWidth() - 24, 44 };
    l.autoSweepButton = { M.getX() + 12, M.getY() + 78, M.getWidth() - 24, 28 };
    l.morphDurModeSelector = { M.getX() + 12, M.getY() + 122, M.getWidth() - 144, 26 };
    l.morphDurKnob = { M.getRight() - 97, M.getY() + 112, 50, 50 };
    l.morphModeSelector = { M.getX() + 12, M.getY() + 212, M.getWidth() - 24, 26 };
    l.curveSelector = { M.getX() + 12, M.getY() + 256, M.getWidth() - 24, 26 };

    const auto& O = l.outputPanel;
    l.outputPanelContent = { O.getX() + 12, O.getY() + 34, O.getWidth() - 24, O.getHeight() - 46 };

    // Five preset buttons a row.
    const auto& P = l.presetsPanel;
    // Leaves 90 px at the left and room for the save and load column at the right; at W = 920 the
    // panel is 900 wide and each button is (900 - 214) / 5 = 137 px.
    const int buttonWidth = (P.getWidth() - 214) / 5;
    // Button i goes to column i % 5 and row i / 5, rows 30 px apart; button 7 lands in column 2 of
    // the second row.
    for (int i = 0; i < numPresetButtons; ++i)
        l.presetButtons.push_back (
            { P.getX() + 90 + (i % 5) * (buttonWidth + 8), P.getY() + 10 + 30 * (i / 5), buttonWidth, 26 });

    l.saveButton = { P.getRight() - 78, P.getY() + 10, 54, 26 };
    l.loadButton = { P.getRight() - 78, P.getY() + 40, 54, 26 };
    l.routingHelpLink = { 12, H - 22, 240, 18 };
    return l;
}
} // namespace editor
