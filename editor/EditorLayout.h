#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Where everything of the editor window goes, as a pure function of the window size and the form.
// Nothing is scaled: the panels stretch with the window and the widgets keep fixed distances
// inside them.
namespace editor
{
inline constexpr int minimumLayoutWidth = 736;
inline constexpr int minimumLayoutHeight = 590;

// One scale panel's widgets: the keyboard, the rest strip and the four knobs (octave minimum,
// octave maximum, velocity minimum, velocity maximum).
struct ScaleBlockLayout
{
    juce::Rectangle<int> keyboard, restSelector;
    std::array<juce::Rectangle<int>, 4> knobs;
};

struct EditorLayout
{
    // Derived sizes.
    int width = 0, height = 0, extra = 0, rowTop = 0, rowHeight = 0;

    // The six panels, in main view coordinates.
    juce::Rectangle<int> presetsPanel, scalePanelA, scalePanelB, timingPanel, morphPanel, outputPanel;

    // Below these row heights the morph panel has no room for its lower selectors.
    bool morphModeVisible = false, curveVisible = false;

    // Header row. The tempo-source selector (plug-in) and the transport button (standalone)
    // share a place.
    juce::Rectangle<int> freezeButton, optionsButton, panicButton, internalTempoSlider, tempoSourceSelector,
        transportButton;

    juce::Rectangle<int> aRootBox, bRootBox;
    ScaleBlockLayout scaleA, scaleB;

    // Timing panel: the sync and free knob of a row share a place.
    juce::Rectangle<int> intervalModeSelector, lengthModeSelector, intervalKnob, lengthKnob;

    // Morph panel: the bars and free duration knobs share a place.
    juce::Rectangle<int> morphBar, autoSweepButton, morphDurModeSelector, morphDurKnob, morphModeSelector,
        curveSelector;

    juce::Rectangle<int> outputPanelContent;
    std::vector<juce::Rectangle<int>> presetButtons;
    juce::Rectangle<int> saveButton, loadButton, routingHelpLink;
};

// The layout of a main view of the given size. A view smaller than 736 x 590 is laid out as if it
// were that size.
EditorLayout computeEditorLayout (int width, int height, bool standalone, int numPresetButtons);

// The widgets of one scale panel.
ScaleBlockLayout computeScaleBlock (juce::Rectangle<int> panel);

// A value label: 68 x 18, centred under its knob, gap pixels below it.
juce::Rectangle<int> valueLabelBounds (juce::Rectangle<int> knob, int gap);
} // namespace editor
