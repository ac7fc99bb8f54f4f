/*
 * Shows one scale's six rest toggles as a row of cells, each bound by attachSwitch to its own
 * parameter, so restOn mirrors the parameters and the widget repaints on any change. A click maps
 * x to a cell and flips that cell's parameter; paint reads the processor's running rest and its
 * scale side, and lights the cell green only when that side is this widget's.
 */
#include "ui/RestSelector.h"

#include "engine/Parameters.h"
#include "engine/QuorAudioProcessor.h"
#include "ui/DrawingHelpers.h"
#include "ui/SwitchAttachment.h"

namespace ui
{
namespace
{
constexpr float cellCornerSize = 4.0f;
} // namespace

int restCellAt (float x, float width) noexcept
{
    // Zero, negative or NaN width gives cell 0 instead of dividing by zero.
    if (! (width > 0.0f))
        return 0;

    // Example: width 120 gives cells 20 wide; x 45 is 2.25, so cell 2; x 130 is 6.5, clamped to
    // cell 5.
    const auto cell = x / (width / (float) numRestCells);

    // Negative x, or NaN from a NaN x, falls to cell 0.
    if (! (cell >= 0.0f))
        return 0;

    return cell >= (float) (numRestCells - 1) ? numRestCells - 1 : (int) cell;
}

RestSelector::RestSelector (QuorAudioProcessor& processorToUse, char prefix, int scaleSide, juce::Colour colour)
    : processor (processorToUse), side (scaleSide), scaleColour (colour)
{
    // With prefix p the ids run from pRest0 to pRest5.
    for (int cell = 0; cell < numRestCells; ++cell)
        attachments[(size_t) cell] = attachSwitch (processor, juce::String::charToString (prefix) + "Rest" + juce::String (cell),
                                                   restOn[(size_t) cell], *this);
}

RestSelector::~RestSelector() = default;

juce::Rectangle<float> RestSelector::getCellBounds (int cell) const noexcept
{
    const auto cellWidth = (float) getWidth() / (float) numRestCells;
    // Each cell is inset 2 px on every side; sizes clamp at zero so a tiny component gives empty
    // cells rather than negative ones.
    return { (float) cell * cellWidth + 2.0f, 2.0f,
             juce::jmax (cellWidth - 4.0f, 0.0f), juce::jmax ((float) getHeight() - 4.0f, 0.0f) };
}

juce::RectangleList<int> RestSelector::getOpaqueCover() const
{
    juce::RectangleList<int> cells;

    for (int cell = 0; cell < numRestCells; ++cell)
        cells.add (roundedRectangleInterior (getCellBounds (cell), cellCornerSize));

    return cells;
}

void RestSelector::mouseDown (const juce::MouseEvent& event)
{
    const auto cell = restCellAt (event.position.x, (float) getWidth());
    // Writes the opposite of the flag; the flag itself changes only when the attachment calls
    // back.
    attachments[(size_t) cell]->setValueAsCompleteGesture (restOn[(size_t) cell] ? 0.0f : 1.0f);
}

void RestSelector::paint (juce::Graphics& g)
{
    const auto rest = processor.currentRest.load();
    const auto restSide = processor.currentRestScale.load();
    // A running rest lights a cell only when its scale side matches this widget's; otherwise -1
    // lights none.
    const auto runningCell = rest >= 0 && restSide == side ? rest : -1;

    g.setFont (makeFont (15.0f, true));

    for (int cell = 0; cell < numRestCells; ++cell)
    {
        const auto r = getCellBounds (cell);
        const auto running = cell == runningCell;
        const auto on = restOn[(size_t) cell];

        if (running || on)
        {
            // A running cell is drawn green even when it is also toggled on.
            const auto base = running ? kGreen : scaleColour;
            g.setGradientFill (juce::ColourGradient (base.brighter (0.12f), r.getX(), r.getY(),
                                                     base.darker (0.18f), r.getX(), r.getBottom(), false));
        }
        else
        {
            g.setColour (kControlFill);
        }

        g.fillRoundedRectangle (r, cellCornerSize);

        g.setColour (kControlOutline);
        g.drawRoundedRectangle (r, 4.0f, 1.0f);

        g.setColour (running || on ? kBlack.withAlpha (0.75f) : kTextMuted);
        g.drawText (restLengthNames[cell], r, juce::Justification::centred, true);
    }
}
} // namespace ui
