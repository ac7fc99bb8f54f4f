/*
 * Builds the plugin's editor. The constructor makes every widget, binds it to its parameter
 * through attachments the editor owns, sets the size and opening state, and starts a ticker that
 * drives timerCallback. resized fills the editor with mainView and places every child from
 * computeEditorLayout. The value labels are positioned from their sliders' bounds, so sliders are
 * placed first. MainView's painting is passed to the editor's paintMainView.
 */
#include "editor/QuorAudioProcessorEditor.h"

#include "editor/EditorLayout.h"
#include "editor/EditorSettings.h"
#include "editor/EditorValueTexts.h"
#include "engine/FactoryPresets.h"
#include "engine/Parameters.h"
#include "engine/QuorAudioProcessor.h"
#include "ui/ComponentProperties.h"
#include "ui/Fonts.h"
#include "ui/HardwareLookAndFeel.h"
#include "ui/Palette.h"
#include "window/DisplayRefreshRate.h"

using namespace ui;

namespace
{
// Knobs sweep from 1.25π to 2.75π, an arc of 1.5π; the true passed with these in makeKnob stops
// dragging at both ends.
constexpr float knobStartAngle = 1.25f * juce::MathConstants<float>::pi;
constexpr float knobEndAngle = 2.75f * juce::MathConstants<float>::pi;

// The fill shared by all four timing knobs, sync and free alike.
const juce::Colour timingKnobFill = kTextLight.withAlpha ((juce::uint8) 0xe6);
const juce::Colour freezeOnColour { 0xff9bdcf0 };

// Reads the bytes as UTF-8, so the escaped non-ASCII characters in labels and button texts keep
// their meaning.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Only debug builds assert that the id exists; otherwise the selector receives whatever
// getParameter returned.
juce::RangedAudioParameter* findParameter (QuorAudioProcessor& processor, const char* parameterId)
{
    auto* parameter = processor.valueTreeState.getParameter (parameterId);
    jassert (parameter != nullptr);
    return parameter;
}

// Built once on first use and kept for the program's life; the three labels are paired by index
// with the three tooltips below.
const juce::StringArray& morphModeLabels()
{
    static const juce::StringArray labels { utf8 ("A \xe2\x86\x92 B"), utf8 ("A \xe2\x86\x92 B \xe2\x86\xbb"),
                                            utf8 ("A \xe2\x87\x84 B") };
    return labels;
}

const juce::StringArray& morphModeTooltips()
{
    static const juce::StringArray tooltips { "One-Shot: travel to B, then stay there",
                                              "Loop: travel to B, jump back to A, repeat",
                                              "Bounce: back and forth between A and B" };
    return tooltips;
}
} // namespace

// Children are added to mainView, not to the editor itself; mainView is the editor's only direct
// child, added near the end.
QuorAudioProcessorEditor::QuorAudioProcessorEditor (QuorAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      keyboardA (p, 'a', 0, kViolet),
      keyboardB (p, 'b', 1, kCyan),
      restSelectorA (p, 'a', 0, kViolet),
      restSelectorB (p, 'b', 1, kCyan),
      intervalModeSelector (findParameter (p, "intervalMode"), timingModeNames, kTextLight, {}),
      lengthModeSelector (findParameter (p, "lengthMode"), timingModeNames, kTextLight, {}),
      morphBar (p),
      autoSweepButton ("AUTO-SWEEP"),
      morphDurModeSelector (findParameter (p, "morphDurMode"), morphDurModeNames, kAmber, {}),
      morphModeSelector (findParameter (p, "morphMode"), morphModeLabels(), kAmber, morphModeTooltips()),
      curveSelector (findParameter (p, "morphCurve"), kAmber),
      tempoSourceSelector (findParameter (p, "tempoSource"), tempoSourceNames, kTextLight, {}),
      freezeButton ("FREEZE"),
      panicButton ("PANIC"),
      transportButton ("transport"),
      isStandalone (p.isStandaloneForm()),
      outputPanel (p),
      saveButton ("Save"),
      loadButton ("Load")
{
    // The transport button's state is taken from the processor further down, without notification.
    transportButton.setClickingTogglesState (true);

    installHardwareLookAndFeel();

    for (auto* widget : std::initializer_list<juce::Component*> { &keyboardA, &keyboardB, &restSelectorA, &restSelectorB,
                                                                   &intervalModeSelector, &lengthModeSelector })
        mainView.addAndMakeVisible (widget);

    // Both timing mode selectors are laid out vertically.
    intervalModeSelector.setVertical();
    lengthModeSelector.setVertical();

    for (auto* widget : std::initializer_list<juce::Component*> { &morphBar, &morphDurModeSelector, &morphModeSelector,
                                                                   &curveSelector, &tempoSourceSelector, &outputPanel })
        mainView.addAndMakeVisible (widget);

    // The scale knobs.
    setupScaleSlider (aOctMinSlider, "aOctMin", kViolet);
    setupScaleSlider (aOctMaxSlider, "aOctMax", kViolet);
    setupScaleSlider (aVelMinSlider, "aVelMin", kViolet);
    setupScaleSlider (aVelMaxSlider, "aVelMax", kViolet);
    setupScaleSlider (bOctMinSlider, "bOctMin", kCyan);
    setupScaleSlider (bOctMaxSlider, "bOctMax", kCyan);
    setupScaleSlider (bVelMinSlider, "bVelMin", kCyan);
    setupScaleSlider (bVelMaxSlider, "bVelMax", kCyan);

    // The free timing knobs keep the bar slider's colours and binding, drawn as knobs.
    setupBarSlider (intervalFreeSlider, "intervalFree", kTextLight);
    // makeKnob runs after setupBarSlider, so the rotary style replaces LinearBar while the bar
    // slider's colours and attachment stay.
    setupBarSlider (lengthFreeSlider, "lengthFree", kTextLight);
    for (auto* slider : { &intervalFreeSlider, &lengthFreeSlider })
    {
        makeKnob (*slider);
        slider->setColour (juce::Slider::rotarySliderFillColourId, timingKnobFill);
        // A change of either free time repaints the timing panel.
        slider->onValueChange = [this] { repaintTimingPanel(); };
    }

    // The sweep duration knobs.
    setupKnob (morphDurBarsSlider, "morphDurBars", kAmber, [this] { repaintMorphPanel(); });
    setupKnob (morphDurFreeSlider, "morphDurFree", kAmber, [this] { repaintMorphPanel(); });
    // updateText is needed because setting textFromValueFunction alone does not reformat the text
    // already shown.
    morphDurBarsSlider.textFromValueFunction = editor::morphDurBarsText;
    morphDurBarsSlider.updateText();
    morphDurFreeSlider.textFromValueFunction = editor::morphDurFreeText;
    morphDurFreeSlider.updateText();

    // Value labels: the scale knobs' first, then the free times'.
    const std::pair<juce::Slider*, const char*> scaleKnobs[] = {
        { &aOctMinSlider, "aOctMin" }, { &aOctMaxSlider, "aOctMax" }, { &aVelMinSlider, "aVelMin" },
        { &aVelMaxSlider, "aVelMax" }, { &bOctMinSlider, "bOctMin" }, { &bOctMaxSlider, "bOctMax" },
        { &bVelMinSlider, "bVelMin" }, { &bVelMaxSlider, "bVelMax" },
    };
    // The first four entries are the A scale's, the rest the B scale's, so this split depends on
    // the order of scaleKnobs.
    for (size_t i = 0; i < std::size (scaleKnobs); ++i)
    {
        auto* label = makeValueLabel (*scaleKnobs[i].first, scaleKnobs[i].second, {});
        (i < 4 ? scaleLabelsA : scaleLabelsB).push_back (label);
    }
    // Every label made so far, the eight scale labels, gets gap 10 in place of makeValueLabel's
    // default of 8.
    for (auto& entry : valueLabelLayout)
        entry.gap = 10;

    intervalFreeLabel = makeValueLabel (intervalFreeSlider, "intervalFree", editor::parseTimeText);
    lengthFreeLabel = makeValueLabel (lengthFreeSlider, "lengthFree", editor::parseTimeText);
    // The last two layout entries are now the interval and length labels, which get gap 16; the
    // sweep label added next gets 10.
    valueLabelLayout[valueLabelLayout.size() - 2].gap = 16;
    valueLabelLayout[valueLabelLayout.size() - 1].gap = 16;
    morphDurFreeLabel = makeValueLabel (morphDurFreeSlider, "morphDurFree", editor::parseTimeText);
    valueLabelLayout.back().gap = 10;

    // The three free-time labels start hidden.
    for (auto* label : { intervalFreeLabel, lengthFreeLabel, morphDurFreeLabel })
        label->setVisible (false);

    // The tempo, drawn by the look and feel as an LCD readout.
    setupBarSlider (internalTempoSlider, "internalTempo", kEmerald);
    // The component id marks this slider so the look and feel can draw it as the tempo readout.
    internalTempoSlider.setComponentID (kBpmComponentId);
    internalTempoSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    internalTempoSlider.textFromValueFunction = editor::tempoText;
    internalTempoSlider.updateText();

    // Runs before the sync knobs below first format their text with syncNoteText.
    editor::syncNoteDisplayNames();

    for (auto [slider, parameterId] : { std::pair { &intervalSyncSlider, "intervalSync" },
                                        std::pair { &lengthSyncSlider, "lengthSync" } })
    {
        setupKnob (*slider, parameterId, timingKnobFill, [this] { repaintTimingPanel(); });
        slider->textFromValueFunction = editor::syncNoteText;
        slider->updateText();
    }

    // With an empty item list the box takes the parameter's choices, numbered from 1, since a
    // ComboBox id of 0 means no selection.
    setupRootComboBox (aRootBox, "aRoot", {});
    setupRootComboBox (bRootBox, "bRoot", {});

    optionsButton.setButtonText (utf8 ("\xe2\x8b\xaf"));
    optionsButton.setColour (juce::TextButton::buttonColourId, kControlFill);
    optionsButton.setColour (juce::TextButton::textColourOffId, kTextLight);
    optionsButton.onClick = [this] { showOptionsMenu(); };
    mainView.addAndMakeVisible (optionsButton);

    // Only the standalone form takes keyboard focus. The tempo source choice appears only in the
    // plugin form.
    setWantsKeyboardFocus (isStandalone);
    tempoSourceSelector.setVisible (! isStandalone);

    transportButton.onClick = [this] { toggleTransport(); };
    // Set without notification, so opening the editor does not run toggleTransport.
    transportButton.setToggleState (processor.transportPlaying.load(), juce::dontSendNotification);
    // Added hidden, then shown only in the standalone form; the routing help link below is the
    // reverse.
    mainView.addChildComponent (transportButton);
    transportButton.setVisible (isStandalone);

    routingHelpLink.setButtonText ("No sound? Routing Help");
    routingHelpLink.setURL (juce::URL (editor::settings::routingHelpUrl));
    routingHelpLink.setFont (makeFont (13.0f), false, juce::Justification::centredLeft);
    routingHelpLink.setColour (juce::HyperlinkButton::textColourId, kTextMuted);
    mainView.addChildComponent (routingHelpLink);
    routingHelpLink.setVisible (! isStandalone);

    panicButton.setColour (juce::TextButton::buttonColourId, kControlFill);
    panicButton.setColour (juce::TextButton::textColourOffId, kRed);
    panicButton.onClick = [this] { requestPanic(); };
    mainView.addAndMakeVisible (panicButton);

    freezeButton.setClickingTogglesState (true);
    freezeButton.setColour (juce::TextButton::buttonColourId, kControlFill);
    freezeButton.setColour (juce::TextButton::buttonOnColourId, freezeOnColour);
    freezeButton.setColour (juce::TextButton::textColourOffId, kTextMuted);
    freezeButton.setColour (juce::TextButton::textColourOnId, kBlack);
    mainView.addAndMakeVisible (freezeButton);
    // The attachment keeps the button's toggle state and the freeze parameter in step both ways.
    freezeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.valueTreeState, "freeze", freezeButton);

    autoSweepButton.setButtonText (utf8 ("AUTO-SWEEP \xe2\x86\x92"));
    autoSweepButton.setClickingTogglesState (true);
    autoSweepButton.setColour (juce::TextButton::buttonColourId, kControlFill);
    autoSweepButton.setColour (juce::TextButton::buttonOnColourId, kAmber);
    autoSweepButton.setColour (juce::TextButton::textColourOffId, kKeyTextOff);
    autoSweepButton.setColour (juce::TextButton::textColourOnId, kKeyTextOn);
    mainView.addAndMakeVisible (autoSweepButton);
    autoSweepAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.valueTreeState, "autoSweep", autoSweepButton);

    // The accent follows every state change of the button, including changes made through its
    // attachment.
    autoSweepButton.onStateChange = [this] { updateAutoSweepAccent(); };
    freezeButton.onLitChange = [this] { repaintAroundButton (freezeButton); };
    autoSweepButton.onLitChange = [this] { repaintAroundButton (autoSweepButton); };

    // Called once here so the accent matches the attached state when the editor opens.
    updateAutoSweepAccent();

    const auto& presets = getFactoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
    {
        // A preset with a null name gets a button with empty text.
        auto button = std::make_unique<AnimatedButton> (presets[i].name != nullptr ? utf8 (presets[i].name) : juce::String());
        auto* b = button.get();
        b->setColour (juce::TextButton::buttonColourId, kControlFill);
        b->setColour (juce::TextButton::buttonOnColourId, kTextLight);
        b->onLitChange = [this, b] { repaintAroundButton (*b); };
        b->setColour (juce::TextButton::textColourOffId, kKeyTextOff);
        b->setColour (juce::TextButton::textColourOnId, kKeyTextOn);
        // Each button captures its own index by value; clicking loads that preset.
        b->onClick = [this, index = (int) i] { loadFactoryPreset (index); };
        mainView.addAndMakeVisible (b);
        presetButtons.push_back (std::move (button));
    }

    for (auto* button : { &saveButton, &loadButton })
    {
        button->setColour (juce::TextButton::buttonColourId, kDarkSurface);
        button->setColour (juce::TextButton::textColourOffId, kTextMuted);
        mainView.addAndMakeVisible (button);
    }
    // Save and Load open file dialogs through the editor's own handlers.
    saveButton.onClick = [this] { choosePresetToSave(); };
    loadButton.onClick = [this] { choosePresetToLoad(); };

    using namespace editor::settings;
    // Height limits run from the form's minimum up to twice the base height; the editor opens at
    // the base height.
    baseHeight = isStandalone ? standaloneHeight : pluginHeight;
    addAndMakeVisible (mainView);

    // Every pixel of the editor is opaque (its background shows only at the backplate's corners),
    // so the window or the host's view behind it need not paint there.
    setOpaque (true);

    setResizable (true, true);
    setResizeLimits (minimumWidth, isStandalone ? standaloneMinimumHeight : pluginMinimumHeight, maximumWidth,
                     2 * baseHeight);
    setSize (initialWidth, baseHeight);

    // The fader's frame callback returns whatever stepPanelFade returns.
    panelFader.onFrame = [this] { return stepPanelFade(); };

    // Knobs and boxes lie inside areas that the timer and the fades repaint many times a second;
    // kept as images, they are only drawn again when they change themselves.
    for (auto* slider : { &aOctMinSlider, &aOctMaxSlider, &aVelMinSlider, &aVelMaxSlider, &bOctMinSlider, &bOctMaxSlider,
                          &bVelMinSlider, &bVelMaxSlider, &intervalSyncSlider, &lengthSyncSlider, &intervalFreeSlider,
                          &lengthFreeSlider, &morphDurBarsSlider, &morphDurFreeSlider })
        slider->setBufferedToImage (true);
    // The output panel's children are buffered the same way as the knobs.
    for (auto* child : outputPanel.getChildren())
        child->setBufferedToImage (true);

    // The panels open at their final opacity, without a fade.
    updateModeVisibility();
    timerCallback();
    // Copying the targets into the current opacities before stepping leaves no distance to fade.
    alphaA = targetAlphaA;
    alphaB = targetAlphaB;
    stepPanelFade();
    // Every timerIntervalMs the ticker runs timerCallback, lets the tooltip window release itself
    // when unused, and checks whether the window is on screen.
    ticker.emplace (*this, timerIntervalMs, [this]
    {
        timerCallback();
        tooltipWindow.releaseIfUnused();
        windowVisibility->check();
    });
    // Visibility changes go to followWindowVisibility.
    windowVisibility.emplace (*this, [this] (bool onScreen) { followWindowVisibility (onScreen); });

    if (isStandalone)
    {
        // Only the standalone form gets a keeper of keyboard focus.
        focusKeeper = std::make_unique<window::KeyboardFocusKeeper> (*this);
        // The standalone window is shown after its editor is made.
        window::assumeDesktopRefreshRateWhereUnknown();
    }
}

QuorAudioProcessorEditor::~QuorAudioProcessorEditor() = default;

// Debug builds assert that the id exists; the reference returned is to the parameter owned by the
// processor's state.
juce::RangedAudioParameter& QuorAudioProcessorEditor::parameter (const juce::String& parameterId) const
{
    auto* p = processor.valueTreeState.getParameter (parameterId);
    jassert (p != nullptr);
    return *p;
}

// Reads the parameter's current plain value from the atomic held by the state, without converting
// it.
float QuorAudioProcessorEditor::rawValue (const juce::String& parameterId) const
{
    return processor.valueTreeState.getRawParameterValue (parameterId)->load();
}

// Rotary drag, the sweep set by the constants above, and no text box: values are shown in separate
// labels.
void QuorAudioProcessorEditor::makeKnob (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRotaryParameters (knobStartAngle, knobEndAngle, true);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

// Each attachment is kept in sliderAttachments, so the binding lasts as long as the editor.
void QuorAudioProcessorEditor::attachSlider (juce::Slider& slider, const juce::String& parameterId)
{
    mainView.addAndMakeVisible (slider);
    sliderAttachments.push_back (
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.valueTreeState, parameterId, slider));
}

// Shared by every knob: style, fill colour and change callback are set, then the slider is shown
// and attached.
void QuorAudioProcessorEditor::setupKnob (juce::Slider& slider, const juce::String& parameterId, juce::Colour fill,
                                          std::function<void()> onValueChange)
{
    makeKnob (slider);
    slider.setColour (juce::Slider::rotarySliderFillColourId, fill);
    slider.onValueChange = std::move (onValueChange);
    attachSlider (slider, parameterId);
}

// Velocity-based dragging is turned off for the scale knobs, which repaint both scale panels on
// change.
void QuorAudioProcessorEditor::setupScaleSlider (juce::Slider& slider, const juce::String& parameterId, juce::Colour colour)
{
    slider.setVelocityBasedMode (false);
    setupKnob (slider, parameterId, colour, [this] { repaintScalePanels(); });
}

// A LinearBar slider whose track uses the given colour, partly transparent.
void QuorAudioProcessorEditor::setupBarSlider (juce::Slider& slider, const juce::String& parameterId, juce::Colour trackColour)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setColour (juce::Slider::trackColourId, trackColour.withAlpha ((juce::uint8) 0x8c));
    slider.setColour (juce::Slider::backgroundColourId, kControlFill);
    slider.setColour (juce::Slider::textBoxTextColourId, kTextLight);
    slider.setColour (juce::Slider::textBoxOutlineColourId, kControlOutline);
    attachSlider (slider, parameterId);
}

// Explicit items win; otherwise a choice parameter supplies its choices. For any other parameter
// the box stays empty.
void QuorAudioProcessorEditor::setupRootComboBox (juce::ComboBox& box, const juce::String& parameterId,
                                                  const juce::StringArray& items)
{
    if (! items.isEmpty())
        box.addItemList (items, 1);
    else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter (parameterId)))
        box.addItemList (choice->choices, 1);

    box.setColour (juce::ComboBox::backgroundColourId, kControlFill);
    box.setColour (juce::ComboBox::textColourId, kTextLight);
    box.setColour (juce::ComboBox::outlineColourId, kControlOutline);
    box.setColour (juce::ComboBox::arrowColourId, kTextMuted);
    mainView.addAndMakeVisible (box);
    comboBoxAttachments.push_back (
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.valueTreeState, parameterId, box));
}

// Makes an editable label that shows the parameter's text and is placed in layoutEditor under its
// slider. The editor owns the label, its attachment and its layout entry, so the pointer returned
// stays valid as long as the editor.
juce::Label* QuorAudioProcessorEditor::makeValueLabel (juce::Slider& slider, const juce::String& parameterId,
                                                       editor::TextToValue toValue)
{
    auto& param = parameter (parameterId);
    auto label = std::make_unique<juce::Label>();
    auto* l = label.get();

    l->setJustificationType (juce::Justification::centred);
    l->setFont (makeFont (15.0f, true));
    l->setColour (juce::Label::textColourId, kTextLight);
    l->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    l->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    l->setColour (juce::Label::backgroundWhenEditingColourId, kControlFill);
    l->setColour (juce::Label::textWhenEditingColourId, kTextLight);
    l->setColour (juce::Label::outlineWhenEditingColourId, kEmerald);
    // Editing starts on a double click only, and losing focus does not discard the typed text.
    l->setEditable (false, true, false);
    mainView.addAndMakeVisible (l);

    // The attachment updates the text whenever the parameter changes; sendInitialUpdate fills it
    // in now rather than on the first change.
    auto attachment = std::make_unique<juce::ParameterAttachment> (
        param, [l, &param] (float) { editor::showParameterText (*l, param); }, nullptr);
    attachment->sendInitialUpdate();

    // Typed text goes through applyLabelText with the given parser; the scale labels pass an empty
    // one.
    l->onTextChange = [l, &param, toValue = std::move (toValue)] { editor::applyLabelText (*l, param, toValue); };

    valueLabelAttachments.push_back (std::move (attachment));
    valueLabels.push_back (std::move (label));
    // The default gap of 8 is overwritten in the constructor for every label made there.
    valueLabelLayout.push_back ({ l, &slider, 8 });
    return l;
}

// Only the window background is painted here; the opaque covers are clipped out first.
void QuorAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only the backplate's rounded corners show this: the plate covers the rest.
    ui::excludeOpaqueCovers (g, *this);
    g.fillAll (kWindowBackground);
}

void QuorAudioProcessorEditor::MainView::paint (juce::Graphics& g)
{
    // The widgets that paint opaque areas paint them after this; what lies under them is left out.
    ui::excludeOpaqueCovers (g, *this);
    // The main view's painting is done by the editor, which holds all the panel state.
    owner->paintMainView (g);
}

void QuorAudioProcessorEditor::resized()
{
    // mainView always covers the whole editor, so layout works in its coordinates.
    mainView.setBounds (0, 0, getWidth(), getHeight());
    layoutEditor();
}

void QuorAudioProcessorEditor::layoutScaleBlock (juce::Rectangle<int> panel, PianoKeyboard& keyboard,
                                                 RestSelector& rests, juce::Slider& octMin, juce::Slider& octMax,
                                                 juce::Slider& velMin, juce::Slider& velMax)
{
    // Keyboard, rest selector and the four knobs get the rectangles that computeScaleBlock derives
    // from the panel. The knobs follow the order octave min, octave max, velocity min, velocity
    // max.
    const auto block = editor::computeScaleBlock (panel);
    keyboard.setBounds (block.keyboard);
    rests.setBounds (block.restSelector);
    juce::Slider* knobs[] = { &octMin, &octMax, &velMin, &velMax };
    for (size_t i = 0; i < 4; ++i)
        knobs[i]->setBounds (block.knobs[i]);
}

void QuorAudioProcessorEditor::layoutEditor()
{
    // The layout gets the preset button count; the loop further down takes one rectangle per
    // button from it.
    const auto l = editor::computeEditorLayout (mainView.getWidth(), mainView.getHeight(), isStandalone,
                                                (int) presetButtons.size());

    // The panel rectangles are kept for painting and repainting the panels.
    presetsPanelBounds = l.presetsPanel;
    scalePanelBoundsA = l.scalePanelA;
    scalePanelBoundsB = l.scalePanelB;
    timingPanelBounds = l.timingPanel;
    morphPanelBounds = l.morphPanel;
    outputPanelBounds = l.outputPanel;

    // Whether the morph mode and curve selectors appear depends on the computed layout.
    morphModeSelector.setVisible (l.morphModeVisible);
    curveSelector.setVisible (l.curveVisible);

    freezeButton.setBounds (l.freezeButton);
    optionsButton.setBounds (l.optionsButton);
    panicButton.setBounds (l.panicButton);
    internalTempoSlider.setBounds (l.internalTempoSlider);
    tempoSourceSelector.setBounds (l.tempoSourceSelector);
    transportButton.setBounds (l.transportButton);

    aRootBox.setBounds (l.aRootBox);
    bRootBox.setBounds (l.bRootBox);
    layoutScaleBlock (scalePanelBoundsA, keyboardA, restSelectorA, aOctMinSlider, aOctMaxSlider, aVelMinSlider, aVelMaxSlider);
    layoutScaleBlock (scalePanelBoundsB, keyboardB, restSelectorB, bOctMinSlider, bOctMaxSlider, bVelMinSlider, bVelMaxSlider);

    intervalModeSelector.setBounds (l.intervalModeSelector);
    lengthModeSelector.setBounds (l.lengthModeSelector);
    // Each sync knob and its free counterpart share one rectangle.
    intervalSyncSlider.setBounds (l.intervalKnob);
    intervalFreeSlider.setBounds (l.intervalKnob);
    lengthSyncSlider.setBounds (l.lengthKnob);
    lengthFreeSlider.setBounds (l.lengthKnob);

    morphBar.setBounds (l.morphBar);
    autoSweepButton.setBounds (l.autoSweepButton);
    morphDurModeSelector.setBounds (l.morphDurModeSelector);
    morphDurBarsSlider.setBounds (l.morphDurKnob);
    morphDurFreeSlider.setBounds (l.morphDurKnob);
    morphModeSelector.setBounds (l.morphModeSelector);
    curveSelector.setBounds (l.curveSelector);

    outputPanel.setBounds (l.outputPanelContent);

    // Indexing l.presetButtons by the button count relies on the layout having made that many
    // rectangles.
    for (size_t i = 0; i < presetButtons.size(); ++i)
        presetButtons[i]->setBounds (l.presetButtons[i]);

    saveButton.setBounds (l.saveButton);
    loadButton.setBounds (l.loadButton);

    // Last among the widgets, because each label's place is derived from its slider's bounds set
    // above, plus the entry's gap.
    for (const auto& entry : valueLabelLayout)
        entry.label->setBounds (editor::valueLabelBounds (entry.slider->getBounds(), entry.gap));

    routingHelpLink.setBounds (l.routingHelpLink);
}
