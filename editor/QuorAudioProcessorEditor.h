#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/CachedDrawing.h"
#include "editor/EditorSettings.h"
#include "editor/PresetTracking.h"
#include "editor/ValueLabels.h"
#include "window/KeyboardFocusKeeper.h"
#include "window/LazyTooltipWindow.h"
#include "window/VBlankTicker.h"
#include "window/WindowVisibility.h"
#include "ui/AnimatedButton.h"
#include "ui/CurveSelector.h"
#include "ui/FrameAnimator.h"
#include "ui/MorphBar.h"
#include "ui/OpaqueCover.h"
#include "ui/OutputPanel.h"
#include "ui/PianoKeyboard.h"
#include "ui/RestSelector.h"
#include "ui/SegmentedSelector.h"
#include "ui/TransportButton.h"
#include "update/UpdateChecker.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QuorAudioProcessor;

// The plug-in's window: every widget of the hardware panel, bound to its parameter, laid out on
// one main view that paints the plates and captions behind them. A tick every 66 ms keeps the
// widgets in step with the processor. One build serves two forms: standalone (transport button,
// space bar) and plug-in (tempo-source selector, routing-help link).
//
// The members are public so that the widgets' owners and the tests can reach them, like the
// processor's own.
class QuorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuorAudioProcessorEditor (QuorAudioProcessor& processor);
    ~QuorAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    // The tick: the editor's ticker calls it every 66 ms (see editor/EditorTimer.cpp).
    void timerCallback();
    // Off screen the ticks stop; back on screen the editor ticks at once and paints whole.
    void followWindowVisibility (bool onScreen);

    // The one child of the editor and parent of every widget; its paint draws the plates, the
    // header and the captions.
    class MainView : public juce::Component,
                     public ui::OpaqueCover
    {
    public:
        explicit MainView (QuorAudioProcessorEditor& editor) : owner (&editor) {}
        void paint (juce::Graphics& g) override;

        // The backplate inside its rounded corners.
        juce::RectangleList<int> getOpaqueCover() const override;

    private:
        QuorAudioProcessorEditor* owner;
    };

    struct ValueLabelEntry
    {
        juce::Label* label;
        juce::Slider* slider; // the knob the label sits under
        int gap;              // pixels between the knob's bottom edge and the label
    };

    //==============================================================================
    // Timer behaviour.
    void updateModeVisibility();
    void updateAutoSweepAccent();
    void highlightPresetButton (int index);
    void loadFactoryPreset (int index);
    bool stepPanelFade();

    // Control callbacks.
    void repaintScalePanels();
    void repaintTimingPanel();
    void repaintMorphPanel();
    void repaintAroundButton (const juce::Component& button);
    void toggleTransport();
    void requestPanic();

    // Preset files and the options menu.
    void choosePresetToSave();
    void choosePresetToLoad();
    void showOptionsMenu();

    //==============================================================================
    int lastAutoSweepState = -1;

    std::vector<std::unique_ptr<juce::Label>> valueLabels;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> valueLabelAttachments;
    std::vector<ValueLabelEntry> valueLabelLayout;
    juce::Label* intervalFreeLabel = nullptr;
    juce::Label* lengthFreeLabel = nullptr;
    juce::Label* morphDurFreeLabel = nullptr;
    std::vector<juce::Label*> scaleLabelsA, scaleLabelsB;

    QuorAudioProcessor& processor;
    MainView mainView { *this };
    int baseHeight = 0;

    juce::Rectangle<int> presetsPanelBounds, scalePanelBoundsA, scalePanelBoundsB, timingPanelBounds,
        morphPanelBounds, outputPanelBounds;

    ui::PianoKeyboard keyboardA, keyboardB;
    ui::RestSelector restSelectorA, restSelectorB;
    juce::Slider aOctMinSlider, aOctMaxSlider, aVelMinSlider, aVelMaxSlider;
    juce::Slider bOctMinSlider, bOctMaxSlider, bVelMinSlider, bVelMaxSlider;
    juce::ComboBox aRootBox, bRootBox;
    ui::SegmentedSelector intervalModeSelector, lengthModeSelector;
    juce::Slider intervalSyncSlider, lengthSyncSlider, intervalFreeSlider, lengthFreeSlider;
    ui::MorphBar morphBar;
    ui::AnimatedButton autoSweepButton;
    ui::SegmentedSelector morphDurModeSelector, morphModeSelector;
    ui::CurveSelector curveSelector;
    juce::Slider morphDurBarsSlider, morphDurFreeSlider;
    ui::SegmentedSelector tempoSourceSelector;
    juce::Slider internalTempoSlider;
    juce::TextButton optionsButton;
    ui::AnimatedButton freezeButton;
    juce::TextButton panicButton;
    ui::TransportButton transportButton;
    juce::HyperlinkButton routingHelpLink;
    const bool isStandalone;
    ui::OutputPanel outputPanel;
    std::vector<std::unique_ptr<ui::AnimatedButton>> presetButtons;
    juce::TextButton saveButton, loadButton;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::AlertWindow> overwriteQuestion; // asked after Save, before a file is replaced
    // Behind the options menu; its dialogs open centred on the editor's window.
    update::UpdateChecker updateChecker { [this] (const update::UpdateDialog& dialog, update::BrowserLauncher openAddress)
                                          { update::showUpdateDialog (dialog, std::move (openAddress), *this); } };

    // The current factory preset and its snapshot (lastSeenPreset, snapshotCountdown, presetSnapshot).
    editor::PresetTracker presetTracking;

    float alphaA = 1.0f, alphaB = 1.0f, targetAlphaA = 1.0f, targetAlphaB = 1.0f;
    ui::FrameAnimator panelFader;

    // Bindings come after the widgets, so they are destroyed first.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboBoxAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> autoSweepAttachment, freezeAttachment;
    window::LazyTooltipWindow tooltipWindow { *this, editor::settings::tooltipDelayMs };

    // Standalone form only: keeps the keyboard focus on the editor, for the space bar.
    std::unique_ptr<window::KeyboardFocusKeeper> focusKeeper;

    // What the live widgets showed when last repainted: rest strips A and B; and what the header
    // and the Random timing cards showed.
    using LiveValues = std::vector<double>;
    std::array<LiveValues, 2> shownLiveValues;
    std::optional<bool> shownPlaying;
    std::pair<int, int> shownRandomChoices { -2, -2 };

    // Parts of the main view kept as images: the plates (once per size), the header light and the
    // button halos (once per light level).
    ui::CachedDrawing platesLayer, ledCache;
    std::vector<ui::CachedDrawing> haloCaches { 3 };

    // Calls the tick, from the window's vertical blank where it can; made after everything it
    // ticks, destroyed before it.
    std::optional<window::VBlankTicker> ticker;
    // Pauses the ticker while the window is off screen (unmapped, minimised or inside a hidden
    // window). Destroyed before the ticker.
    std::optional<window::WindowVisibility> windowVisibility;

private:
    void setupScaleSlider (juce::Slider& slider, const juce::String& parameterId, juce::Colour colour);
    void setupBarSlider (juce::Slider& slider, const juce::String& parameterId, juce::Colour trackColour);
    void setupRootComboBox (juce::ComboBox& box, const juce::String& parameterId, const juce::StringArray& items);
    juce::Label* makeValueLabel (juce::Slider& slider, const juce::String& parameterId, editor::TextToValue toValue);
    void makeKnob (juce::Slider& slider);
    void setupKnob (juce::Slider& slider, const juce::String& parameterId, juce::Colour fill,
                    std::function<void()> onValueChange);
    void attachSlider (juce::Slider& slider, const juce::String& parameterId);

    void layoutEditor();
    void layoutScaleBlock (juce::Rectangle<int> panel, ui::PianoKeyboard& keyboard, ui::RestSelector& rests,
                           juce::Slider& octMin, juce::Slider& octMax, juce::Slider& velMin, juce::Slider& velMax);

    void paintMainView (juce::Graphics& g);
    void repaintLiveWidgets();

    juce::RangedAudioParameter& parameter (const juce::String& parameterId) const;
    float rawValue (const juce::String& parameterId) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorAudioProcessorEditor)
};
