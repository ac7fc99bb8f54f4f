#include "editor/QuorAudioProcessorEditor.h"

#include "engine/QuorAudioProcessor.h"
#include "ui/Palette.h"

// The editor polls the processor: every tick shows the controls the modes call for, follows the
// current preset, fades the scale panels and repaints what shows live values.
void QuorAudioProcessorEditor::timerCallback()
{
    updateModeVisibility();
    updateAutoSweepAccent();

    if (const auto lit = presetTracking.noticePresetChange (processor.currentPreset.load()))
        highlightPresetButton (*lit);

    const bool sweeping = rawValue ("autoSweep") > 0.5f;
    const float morph = sweeping ? (float) processor.liveMorphPercent.load() : rawValue ("morphPos");
    const auto targets = editor::panelAlphaTargetsFor (morph);

    if (! juce::approximatelyEqual (targets.a, targetAlphaA) || ! juce::approximatelyEqual (targets.b, targetAlphaB))
    {
        targetAlphaA = targets.a;
        targetAlphaB = targets.b;
        panelFader.start();
    }

    if (const auto lit = presetTracking.detectModification (processor.currentPreset, processor.getParameters()))
        highlightPresetButton (*lit);

    repaintLiveWidgets();

    outputPanel.pollMidiDevices();

    // The header's light and status word follow the transport.
    if (const bool playing = processor.isPlaying.load(); playing != shownPlaying)
    {
        shownPlaying = playing;
        mainView.repaint (0, 0, mainView.getWidth(), 60);
    }

    // The timing cards show the generator's latest Random choice.
    const auto randomChoices = std::pair { processor.randomIntervalIndex.load(), processor.randomLengthIndex.load() };
    if (((int) rawValue ("intervalMode") == 2 || (int) rawValue ("lengthMode") == 2) && randomChoices != shownRandomChoices)
        mainView.repaint (timingPanelBounds);
    shownRandomChoices = randomChoices;
}

// A window off screen shows nothing, so nothing is polled or painted for it. On its return the tick
// brings every widget up to date before the whole window is painted again, so its first frame
// shows the live values.
void QuorAudioProcessorEditor::followWindowVisibility (bool onScreen)
{
    if (! onScreen)
    {
        ticker->pause();
        tooltipWindow.release();
        return;
    }

    // The meter's hold decays with each paint: it goes where the ticks left out would have taken it.
    outputPanel.decayLevelHold (ticker->resume());
    repaint();
}

// The widgets that show the generator's live state repaint what changed since the last tick
// (their parameters repaint them by themselves): the keyboards the keys that lost or gained the
// light, the morph bar what its moving fill and percentage cover, the output panel the parts of
// its display whose values changed and its level meter, the rest strips all of themselves.
void QuorAudioProcessorEditor::repaintLiveWidgets()
{
    auto& p = processor;

    keyboardA.repaintChangedLight();
    keyboardB.repaintChangedLight();
    morphBar.repaintChangedValue();

    const std::pair<juce::Component*, LiveValues> widgets[] = {
        { &restSelectorA, { (double) p.currentRest.load(), (double) p.currentRestScale.load() } },
        { &restSelectorB, { (double) p.currentRest.load(), (double) p.currentRestScale.load() } },
    };

    for (size_t i = 0; i < std::size (widgets); ++i)
    {
        auto& [widget, values] = widgets[i];
        if (values != shownLiveValues[i])
        {
            shownLiveValues[i] = values;
            widget->repaint();
        }
    }

    outputPanel.repaintChangedDisplay();
}

void QuorAudioProcessorEditor::updateModeVisibility()
{
    const auto visibility = [] (const juce::Component& c) { return c.isVisible(); };
    const bool before[] = { visibility (intervalSyncSlider), visibility (intervalFreeSlider),
                            visibility (lengthSyncSlider), visibility (lengthFreeSlider) };

    const int intervalMode = (int) rawValue ("intervalMode");
    intervalSyncSlider.setVisible (intervalMode == 0);
    intervalFreeSlider.setVisible (intervalMode == 1);
    intervalFreeLabel->setVisible (intervalMode == 1);

    const int lengthMode = (int) rawValue ("lengthMode");
    lengthSyncSlider.setVisible (lengthMode == 0);
    lengthFreeSlider.setVisible (lengthMode == 1);
    lengthFreeLabel->setVisible (lengthMode == 1);

    if (before[0] != intervalSyncSlider.isVisible() || before[1] != intervalFreeSlider.isVisible()
        || before[2] != lengthSyncSlider.isVisible() || before[3] != lengthFreeSlider.isVisible())
        mainView.repaint (timingPanelBounds);

    const bool barsBefore = morphDurBarsSlider.isVisible();
    const int durationMode = (int) rawValue ("morphDurMode");
    morphDurBarsSlider.setVisible (durationMode == 0);
    morphDurFreeSlider.setVisible (durationMode != 0);
    morphDurFreeLabel->setVisible (durationMode != 0);

    if (barsBefore != morphDurBarsSlider.isVisible())
        mainView.repaint (morphPanelBounds);

    // A plug-in following the host's tempo has no use for its own.
    const bool tempoEnabled = isStandalone || (int) rawValue ("tempoSource") == 1;
    internalTempoSlider.setEnabled (tempoEnabled);
    internalTempoSlider.setAlpha (tempoEnabled ? 1.0f : 0.4f);
}

void QuorAudioProcessorEditor::updateAutoSweepAccent()
{
    const int on = rawValue ("autoSweep") > 0.5f ? 1 : 0;

    if (on == lastAutoSweepState)
        return;

    lastAutoSweepState = on;
    const auto colour = on == 1 ? ui::kAmber : ui::kInactiveAccent;

    morphDurModeSelector.accentColour = colour;
    morphDurModeSelector.repaint();
    morphModeSelector.accentColour = colour;
    morphModeSelector.repaint();
    curveSelector.accentColour = colour;
    curveSelector.repaint();

    for (auto* knob : { &morphDurBarsSlider, &morphDurFreeSlider })
    {
        knob->setColour (juce::Slider::rotarySliderFillColourId, colour);
        knob->repaint();
    }
}

void QuorAudioProcessorEditor::highlightPresetButton (int index)
{
    for (size_t k = 0; k < presetButtons.size(); ++k)
        presetButtons[k]->setToggleState ((int) k == index, juce::dontSendNotification);
}

void QuorAudioProcessorEditor::loadFactoryPreset (int index)
{
    processor.loadFactoryPreset (index);
    presetTracking.presetApplied (index);
    highlightPresetButton (index);
}

bool QuorAudioProcessorEditor::stepPanelFade()
{
    const bool movingA = editor::easeToward (alphaA, targetAlphaA);
    const bool movingB = editor::easeToward (alphaB, targetAlphaB);

    for (auto* c : std::initializer_list<juce::Component*> { &keyboardA, &restSelectorA, &aOctMinSlider, &aOctMaxSlider,
                                                              &aVelMinSlider, &aVelMaxSlider })
        c->setAlpha (alphaA);

    for (auto* c : std::initializer_list<juce::Component*> { &keyboardB, &restSelectorB, &bOctMinSlider, &bOctMaxSlider,
                                                              &bVelMinSlider, &bVelMaxSlider })
        c->setAlpha (alphaB);

    for (auto* label : scaleLabelsA)
        label->setAlpha (alphaA);

    for (auto* label : scaleLabelsB)
        label->setAlpha (alphaB);

    mainView.repaint (scalePanelBoundsA);
    mainView.repaint (scalePanelBoundsB);
    return movingA || movingB;
}

bool QuorAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    if (isStandalone && key.getKeyCode() == juce::KeyPress::spaceKey && ! modifiers.isShiftDown()
        && ! modifiers.isCtrlDown() && ! modifiers.isAltDown())
    {
        transportButton.triggerClick();
        return true;
    }

    return false;
}
