/*
 * Editor actions wired to its buttons. Each one repaints only the part of the main view its change
 * touches, sets a flag on the processor through an atomic, or passes the editor's members to the
 * free preset and options functions of the same name.
 */
#include "editor/QuorAudioProcessorEditor.h"

#include "editor/OptionsMenu.h"
#include "editor/PresetFiles.h"
#include "engine/QuorAudioProcessor.h"

namespace
{
// Lit buttons have a halo this far around them, painted by the main view.
constexpr int haloMargin = 18;
} // namespace

void QuorAudioProcessorEditor::repaintScalePanels()
{
    mainView.repaint (scalePanelBoundsA);
    mainView.repaint (scalePanelBoundsB);
}

void QuorAudioProcessorEditor::repaintTimingPanel()
{
    mainView.repaint (timingPanelBounds);
}

void QuorAudioProcessorEditor::repaintMorphPanel()
{
    mainView.repaint (morphPanelBounds);
}

void QuorAudioProcessorEditor::repaintAroundButton (const juce::Component& button)
{
    // The area is grown by haloMargin on every side so the halo, which the main view paints
    // outside the button, is redrawn with it; an 80 x 26 button gives a 116 x 62 area.
    mainView.repaint (button.getBounds().expanded (haloMargin));
}

void QuorAudioProcessorEditor::toggleTransport()
{
    repaintAroundButton (transportButton);
    processor.transportPlaying.exchange (transportButton.getToggleState());
}

void QuorAudioProcessorEditor::requestPanic()
{
    processor.panicRequested.exchange (true);
}

// The leading :: picks the global function rather than this member of the same name, which would
// otherwise call itself.
void QuorAudioProcessorEditor::choosePresetToSave()
{
    ::choosePresetToSave (fileChooser, overwriteQuestion, processor.valueTreeState);
}

void QuorAudioProcessorEditor::choosePresetToLoad()
{
    ::choosePresetToLoad (fileChooser, processor.valueTreeState);
}

void QuorAudioProcessorEditor::showOptionsMenu()
{
    ::showOptionsMenu (optionsButton, updateChecker);
}
