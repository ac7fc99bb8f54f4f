/*
 * Builds the editor over a real processor and checks what a user sees and drives: its size limits
 * in each form, widget texts and parameter bindings, and the timer tick that pulls processor and
 * parameter state into the widgets. The tick tests cover which knobs a mode shows, the panel
 * fades, and the preset tracking that lights a preset button, snapshots the parameters a few ticks
 * later and drops the preset once a value leaves it. Key tests cover the space bar as transport
 * toggle, first by direct calls and then through a desktop window peer, where the keyboard focus
 * has to come back to the editor after clicks. Typed values go through value labels into
 * parameters.
 */
#include "EditorTestFixture.h"

#include "editor/EditorValueTexts.h"
#include "engine/FactoryPresets.h"
#include "ui/Palette.h"

namespace
{
// The default height and the resize constrainer's height limits expected for one form.
struct Form
{
    bool standalone;
    int height, minHeight, maxHeight;
};
} // namespace

TEST (EditorConstruction, BothForms)
{
    // The plug-in form is 20 px taller at its default and minimum; in both forms the maximum is
    // twice the default size (1840 = 2 * 920, 1476 = 2 * 738, 1516 = 2 * 758).
    for (const Form form : { Form { true, 738, 616, 1476 }, Form { false, 758, 636, 1516 } })
    {
        EditorFixture f (form.standalone);
        auto& e = *f.editor;

        EXPECT_EQ (e.getWidth(), 920);
        EXPECT_EQ (e.getHeight(), form.height);
        auto* limits = e.getConstrainer();
        ASSERT_NE (limits, nullptr);
        EXPECT_EQ (limits->getMinimumWidth(), 736);
        EXPECT_EQ (limits->getMinimumHeight(), form.minHeight);
        EXPECT_EQ (limits->getMaximumWidth(), 1840);
        EXPECT_EQ (limits->getMaximumHeight(), form.maxHeight);
        EXPECT_TRUE (e.isResizable());

        // Only the standalone form has its own transport and takes keyboard focus for the space
        // bar; the plug-in form instead offers the tempo source and the routing help link.
        EXPECT_EQ (e.transportButton.isVisible(), form.standalone);
        EXPECT_EQ (e.tempoSourceSelector.isVisible(), ! form.standalone);
        EXPECT_EQ (e.routingHelpLink.isVisible(), ! form.standalone);
        EXPECT_EQ (e.getWantsKeyboardFocus(), form.standalone);
        EXPECT_EQ (e.focusKeeper != nullptr, form.standalone);
        EXPECT_EQ (e.routingHelpLink.getButtonText(), "No sound? Routing Help");
        // Only the scheme of the link is checked, so the address can change without breaking this.
        EXPECT_TRUE (e.routingHelpLink.getURL().toString (false).startsWith ("https://"));

        // Every widget lies on the main view, which covers the editor.
        EXPECT_EQ (e.mainView.getBounds(), e.getLocalBounds());
        EXPECT_EQ (e.aOctMinSlider.getParentComponent(), &e.mainView);
        EXPECT_EQ (e.outputPanel.getParentComponent(), &e.mainView);
    }
}

TEST (EditorConstruction, WidgetsTextsAndBindings)
{
    EditorFixture f;
    auto& e = *f.editor;

    // One button per factory preset, labelled with the preset's name read as UTF-8.
    ASSERT_EQ (e.presetButtons.size(), getFactoryPresets().size());
    for (size_t i = 0; i < e.presetButtons.size(); ++i)
        EXPECT_EQ (e.presetButtons[i]->getButtonText(), juce::String::fromUTF8 (getFactoryPresets()[i].name));

    EXPECT_EQ (e.panicButton.getButtonText(), "PANIC");
    EXPECT_EQ (e.freezeButton.getButtonText(), "FREEZE");
    // Built from UTF-8 bytes so that the non-ASCII characters compare as the same code points as
    // the button's text.
    EXPECT_EQ (e.autoSweepButton.getButtonText(), juce::String::fromUTF8 ("AUTO-SWEEP \xe2\x86\x92"));
    EXPECT_EQ (e.optionsButton.getButtonText(), juce::String::fromUTF8 ("\xe2\x8b\xaf"));
    EXPECT_EQ (e.saveButton.getButtonText(), "Save");
    EXPECT_EQ (e.loadButton.getButtonText(), "Load");
    EXPECT_EQ (e.internalTempoSlider.getComponentID(), "bpm");
    EXPECT_EQ (e.aRootBox.getNumItems(), 12);
    EXPECT_EQ (e.aRootBox.getItemText (0), "C");

    // These counts are pinned: adding or removing a value label or an attachment needs them
    // changed here.
    EXPECT_EQ (e.valueLabels.size(), 11u);
    EXPECT_EQ (e.sliderAttachments.size(), 15u);
    EXPECT_EQ (e.comboBoxAttachments.size(), 2u);

    // No knob has a text box; the labels and cards show the values.
    for (auto* knob : { &e.aOctMinSlider, &e.intervalSyncSlider, &e.intervalFreeSlider, &e.morphDurBarsSlider })
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);

    // Each knob's text comes from its parameter's own text, so a step index shows as a note length
    // or bar count and 119.5 rounds to 120 BPM.
    EXPECT_EQ (e.intervalSyncSlider.getTextFromValue (4.0), "1/4 note");
    EXPECT_EQ (e.morphDurBarsSlider.getTextFromValue (3.0), "8 bars");
    EXPECT_EQ (e.internalTempoSlider.getTextFromValue (119.5), "120 BPM");

    // A knob moves its parameter.
    e.aOctMaxSlider.setValue (5.0, juce::sendNotificationSync);
    EXPECT_EQ (f.raw ("aOctMax"), 5.0f);
}

TEST (EditorConstruction, TransportOpensInTheProcessorsState)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The processor is playing before the editor exists, so the editor must read that state on
    // construction and leave it unchanged.
    QuorAudioProcessor processor;
    processor.transportPlaying = true;
    QuorAudioProcessorEditor editor (processor);
    EXPECT_TRUE (editor.transportButton.getToggleState());
    EXPECT_TRUE (processor.transportPlaying.load());
}

TEST (EditorConstruction, PanelsOpenAtTheirFinalOpacity)
{
    EditorFixture f; // factory preset 0: morph at 0 %
    // Construction sets the fades at their targets at once, with no fade-in, so scale B opens
    // dimmed to 0.35 at a morph of 0 %.
    EXPECT_FLOAT_EQ (f.editor->alphaA, 1.0f);
    EXPECT_FLOAT_EQ (f.editor->alphaB, 0.35f);
    // Compared within 0.01, as a component's alpha need not read back exactly the float that was
    // set.
    EXPECT_NEAR (f.editor->keyboardB.getAlpha(), 0.35f, 0.01f);
    EXPECT_NEAR (f.editor->scaleLabelsB.front()->getAlpha(), 0.35f, 0.01f);
    EXPECT_FLOAT_EQ (f.editor->aRootBox.getAlpha(), 1.0f);

    // The preset of the processor is lit, and only it.
    EXPECT_EQ (f.litPresetButtons(), std::vector<int> { 0 });
}

TEST (EditorConstruction, NoPresetLitWithoutACurrentPreset)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    QuorAudioProcessor processor;
    // A current preset of -1 means none, and no button may light.
    processor.currentPreset = -1;
    QuorAudioProcessorEditor editor (processor);
    for (auto& button : editor.presetButtons)
        EXPECT_FALSE (button->getToggleState());
}

TEST (EditorConstruction, SecondEditorReusesTheSharedTables)
{
    EditorFixture f;
    // Addresses taken before the first editor is destroyed show that these objects outlive it and
    // are not rebuilt by the second.
    const auto* lookAndFeel = &juce::LookAndFeel::getDefaultLookAndFeel();
    const auto* names = &editor::syncNoteDisplayNames();
    f.editor.reset();
    f.editor = std::make_unique<QuorAudioProcessorEditor> (*f.processor);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);
    EXPECT_EQ (&editor::syncNoteDisplayNames(), names);
    EXPECT_EQ (f.editor->presetButtons.size(), 10u);
}

TEST (EditorLayoutApplied, WidgetsFollowTheWindow)
{
    EditorFixture f;
    auto& e = *f.editor;
    EXPECT_EQ (e.timingPanelBounds, juce::Rectangle<int> (10, 422, 283, 308));
    EXPECT_EQ (e.aOctMinSlider.getBounds(), juce::Rectangle<int> (45, 324, 58, 58));
    EXPECT_EQ (e.scaleLabelsA.front()->getBounds(), juce::Rectangle<int> (40, 392, 68, 18));
    // Free-mode labels are placed under their knobs from the layout's rectangles, so they move
    // with the panels.
    EXPECT_EQ (e.intervalFreeLabel->getY(), 422 + 54 + 62 + 16);
    EXPECT_EQ (e.morphDurFreeLabel->getY(), 534 + 50 + 10);

    // setSize reruns the layout, which hides the lower morph selectors at the smallest window;
    // growing again shows them.
    e.setSize (736, 616);
    EXPECT_FALSE (e.morphModeSelector.isVisible());
    EXPECT_FALSE (e.curveSelector.isVisible());
    EXPECT_EQ (e.outputPanelBounds, juce::Rectangle<int> (509, 422, 217, 208));

    e.setSize (920, 738);
    EXPECT_TRUE (e.morphModeSelector.isVisible());
    EXPECT_TRUE (e.curveSelector.isVisible());
}

TEST (EditorTimer, ModeVisibility)
{
    struct Case
    {
        int mode;
        bool sync, free;
    };

    EditorFixture f;
    auto& e = *f.editor;

    // Modes 0 and 1 show the sync knob or the free knob with its label; mode 2 shows neither.
    for (const Case c : { Case { 0, true, false }, Case { 1, false, true }, Case { 2, false, false } })
    {
        f.set ("intervalMode", (float) c.mode);
        f.set ("lengthMode", (float) c.mode);
        f.ticks (1);
        EXPECT_EQ (e.intervalSyncSlider.isVisible(), c.sync) << c.mode;
        EXPECT_EQ (e.intervalFreeSlider.isVisible(), c.free) << c.mode;
        EXPECT_EQ (e.intervalFreeLabel->isVisible(), c.free) << c.mode;
        EXPECT_EQ (e.lengthSyncSlider.isVisible(), c.sync) << c.mode;
        EXPECT_EQ (e.lengthFreeSlider.isVisible(), c.free) << c.mode;
        EXPECT_EQ (e.lengthFreeLabel->isVisible(), c.free) << c.mode;
    }

    for (const Case c : { Case { 0, true, false }, Case { 1, false, true }, Case { 2, false, true } })
    {
        // The morph duration mode has only two values, so the third case is clamped to 1 and
        // expects the free controls.
        f.set ("morphDurMode", (float) std::min (c.mode, 1));
        f.ticks (1);
        EXPECT_EQ (e.morphDurBarsSlider.isVisible(), c.sync);
        EXPECT_EQ (e.morphDurFreeSlider.isVisible(), c.free);
        EXPECT_EQ (e.morphDurFreeLabel->isVisible(), c.free);
    }
}

TEST (EditorTimer, TempoSliderFollowsTheTempoSourceInThePluginForm)
{
    {
        EditorFixture plugin (false);
        // In the plug-in form tempo source 0 disables and dims the internal tempo to 0.4, and 1
        // enables it; the tick applies the change.
        plugin.set ("tempoSource", 0.0f);
        plugin.ticks (1);
        EXPECT_FALSE (plugin.editor->internalTempoSlider.isEnabled());
        EXPECT_FLOAT_EQ (plugin.editor->internalTempoSlider.getAlpha(), 0.4f);
        plugin.set ("tempoSource", 1.0f);
        plugin.ticks (1);
        EXPECT_TRUE (plugin.editor->internalTempoSlider.isEnabled());
        EXPECT_FLOAT_EQ (plugin.editor->internalTempoSlider.getAlpha(), 1.0f);
    }

    EditorFixture standalone;
    // The standalone form keeps the tempo slider usable whatever the tempo source.
    standalone.set ("tempoSource", 0.0f);
    standalone.ticks (1);
    EXPECT_TRUE (standalone.editor->internalTempoSlider.isEnabled());
}

TEST (EditorTimer, AutoSweepRecoloursTheSweepControls)
{
    EditorFixture f;
    auto& e = *f.editor;
    // The parameter is set without the button, so only the tick can notice it and recolour.
    f.set ("autoSweep", 0.0f);
    f.ticks (1);
    EXPECT_EQ (e.morphModeSelector.accentColour, ui::kInactiveAccent);

    f.set ("autoSweep", 1.0f); // from outside the button, like host automation
    f.ticks (1);
    EXPECT_EQ (e.morphModeSelector.accentColour, ui::kAmber);
    EXPECT_EQ (e.morphDurModeSelector.accentColour, ui::kAmber);
    EXPECT_EQ (e.curveSelector.accentColour, ui::kAmber);
    EXPECT_EQ (e.morphDurBarsSlider.findColour (juce::Slider::rotarySliderFillColourId), ui::kAmber);
}

TEST (EditorTimer, PanelFadeReachesItsTargetOnTheTwelfthFrame)
{
    EditorFixture f;
    auto& e = *f.editor;
    ASSERT_FLOAT_EQ (e.alphaA, 1.0f);

    // Moving the morph to 100 % swaps the targets, and the tick starts the fade timer rather than
    // jumping.
    f.set ("morphPos", 100.0f);
    f.ticks (1);
    EXPECT_FLOAT_EQ (e.targetAlphaA, 0.35f);
    EXPECT_FLOAT_EQ (e.targetAlphaB, 1.0f);
    EXPECT_TRUE (e.panelFader.isTimerRunning());

    // stepPanelFade returns true while frames remain; the twelfth call lands on the targets and
    // returns false to stop the timer.
    for (int frame = 1; frame <= 11; ++frame)
        EXPECT_TRUE (e.stepPanelFade()) << frame;
    EXPECT_FALSE (e.stepPanelFade());
    EXPECT_FLOAT_EQ (e.alphaA, 0.35f);
    EXPECT_FLOAT_EQ (e.alphaB, 1.0f);
    EXPECT_NEAR (e.aOctMinSlider.getAlpha(), 0.35f, 0.01f);

    // While the sweep runs, its live position drives the fades.
    f.set ("autoSweep", 1.0f);
    // At a live 50 % both panels are at full opacity.
    f.processor->liveMorphPercent = 50.0;
    f.ticks (1);
    EXPECT_FLOAT_EQ (e.targetAlphaA, 1.0f);
    EXPECT_FLOAT_EQ (e.targetAlphaB, 1.0f);
}

TEST (EditorTimer, PresetButtonAndModification)
{
    EditorFixture f;
    auto& e = *f.editor;
    f.ticks (3);

    // Calling onClick directly loads the preset synchronously and lights its button.
    e.presetButtons[3]->onClick();
    EXPECT_EQ (f.litPresetButtons(), std::vector<int> { 3 });
    EXPECT_TRUE (f.processor->presetLoaded.load());
    EXPECT_EQ (f.processor->currentPreset.load(), 3);

    // Edits during the countdown become part of the preset.
    f.ticks (1);
    f.set ("morphPos", 30.0f);
    f.ticks (2);
    EXPECT_TRUE (e.presetTracking.presetSnapshot.empty());
    f.ticks (1); // fourth tick: the snapshot
    EXPECT_EQ (e.presetTracking.presetSnapshot.size(), 64u);
    EXPECT_EQ (f.processor->currentPreset.load(), 3);

    // 0.4 of 100 % is within the tolerance of 0.004 normalised.
    f.set ("morphPos", 30.4f);
    f.ticks (1);
    EXPECT_EQ (f.processor->currentPreset.load(), 3);

    // 0.9 of 100 % is 0.009 normalised, beyond the tolerance: the preset is dropped, its button
    // unlit and the snapshot cleared.
    f.set ("morphPos", 30.9f);
    f.ticks (1);
    EXPECT_EQ (f.processor->currentPreset.load(), -1);
    EXPECT_TRUE (f.litPresetButtons().empty());
    EXPECT_TRUE (e.presetTracking.presetSnapshot.empty());
}

TEST (EditorTimer, SwitchParameterMarksThePresetModified)
{
    EditorFixture f;
    f.editor->presetButtons[2]->onClick();
    f.ticks (4);
    // Synchronous notification writes freeze to 1 now; the next tick compares it with the snapshot
    // and drops the preset.
    f.editor->freezeButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (f.raw ("freeze"), 1.0f);
    f.ticks (1);
    EXPECT_EQ (f.processor->currentPreset.load(), -1);
}

TEST (EditorTimer, PresetSetFromOutsideLightsItsButton)
{
    EditorFixture f;
    f.ticks (2);
    // A preset set on the processor lights its button on the next tick, and its snapshot follows
    // one tick later.
    f.processor->currentPreset = 7; // a restored state
    f.ticks (1);
    EXPECT_EQ (f.litPresetButtons(), std::vector<int> { 7 });
    EXPECT_TRUE (f.editor->presetTracking.presetSnapshot.empty());
    f.ticks (1);
    EXPECT_EQ (f.editor->presetTracking.presetSnapshot.size(), 64u);

    f.processor->currentPreset = -1;
    f.ticks (1);
    EXPECT_TRUE (f.litPresetButtons().empty());
    // With no current preset an edit sets none.
    f.set ("aVelMax", 20.0f);
    f.ticks (2);
    EXPECT_EQ (f.processor->currentPreset.load(), -1);
}

TEST (EditorKeys, SpaceBarOnlyInTheStandaloneForm)
{
    const juce::KeyPress space (juce::KeyPress::spaceKey);
    {
        EditorFixture f;
        // Space with a modifier and other keys return false, leaving them to others.
        EXPECT_FALSE (f.editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_FALSE (f.editor->keyPressed (juce::KeyPress ('a')));
        EXPECT_TRUE (f.editor->keyPressed (space));
        // The transport toggles asynchronously, so the message loop must run before the check.
        EditorFixture::pumpMessages();
        EXPECT_TRUE (f.editor->transportButton.getToggleState());
        EXPECT_TRUE (f.processor->transportPlaying.load());
        EXPECT_TRUE (f.editor->keyPressed (space));
        EditorFixture::pumpMessages();
        EXPECT_FALSE (f.processor->transportPlaying.load());
    }

    EditorFixture plugin (false);
    // The plug-in form leaves the space bar to the host.
    EXPECT_FALSE (plugin.editor->keyPressed (space));
}

TEST (EditorCallbacks, PanicAndTransport)
{
    EditorFixture f;
    f.editor->panicButton.onClick();
    EXPECT_TRUE (f.processor->panicRequested.load());

    // onClick copies the button's toggle state into the processor, so the state is set first
    // without notification.
    f.editor->transportButton.setToggleState (true, juce::dontSendNotification);
    f.editor->transportButton.onClick();
    EXPECT_TRUE (f.processor->transportPlaying.load());
}

TEST (EditorCallbacks, TypedValues)
{
    EditorFixture f;
    auto& e = *f.editor;

    // Synchronous notification commits the text to the parameter before the checks.
    const auto type = [] (juce::Label* label, const char* text) { label->setText (text, juce::sendNotificationSync); };

    EXPECT_TRUE (e.morphDurFreeLabel->isEditableOnDoubleClick());
    EXPECT_FALSE (e.morphDurFreeLabel->isEditableOnSingleClick());

    struct Case
    {
        const char* text;
        float seconds;
    };
    for (const Case c : { Case { "2 min", 120.0f }, Case { "1.5", 1.5f }, Case { "90 s", 90.0f }, Case { "1.5 MIN", 1.5f } })
    {
        type (e.morphDurFreeLabel, c.text);
        EXPECT_NEAR (f.raw ("morphDurFree"), c.seconds, 1e-3f) << c.text;
        // After a commit the label shows the parameter's own text for the value, not what was
        // typed.
        EXPECT_EQ (e.morphDurFreeLabel->getText(), f.parameter ("morphDurFree").getCurrentValueAsText()) << c.text;
    }

    // The free interval shows short times in ms, and takes them back the same way.
    type (e.intervalFreeLabel, "0");
    // Typed values are clamped to the parameter's range: 0 becomes 0.01 s, and 500 s becomes 60 s.
    EXPECT_NEAR (f.raw ("intervalFree"), 0.01f, 1e-6f);
    type (e.intervalFreeLabel, "400 ms");
    EXPECT_NEAR (f.raw ("intervalFree"), 0.4f, 1e-4f);
    EXPECT_EQ (e.intervalFreeLabel->getText(), "400 ms");
    type (e.lengthFreeLabel, "500 s");
    EXPECT_NEAR (f.raw ("lengthFree"), 60.0f, 1e-4f);

    // The scale knobs' labels use the parameter's own parser.
    auto* octMax = e.scaleLabelsA[1];
    type (octMax, "5");
    EXPECT_EQ (f.raw ("aOctMax"), 5.0f);
    // 12 lies above the range and is stored as 8, and the label then shows 8.
    type (octMax, "12");
    EXPECT_EQ (f.raw ("aOctMax"), 8.0f);
    EXPECT_EQ (octMax->getText(), "8");
}

namespace
{
// A window like the standalone application's: a title bar with an "Options" button on its left
// (a control that wants the keyboard focus) and the editor as its content.
struct StandaloneLikeWindow : juce::DocumentWindow
{
    explicit StandaloneLikeWindow (juce::Component& content)
        : juce::DocumentWindow ("Quor Vazad Zindler", juce::Colours::black,
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        // Added through juce::Component so that the button lies on the window beside the title bar
        // and not inside the content.
        juce::Component::addAndMakeVisible (options);
        // The editor stays owned by the fixture; the window only takes its size.
        setContentNonOwned (&content, true);
        setTopLeftPosition (20, 20);
        setVisible (true);
    }

    void resized() override
    {
        juce::DocumentWindow::resized();
        // Placed after the base class has laid out the title bar, over its left end.
        options.setBounds (8, 6, 60, getTitleBarHeight() - 8);
    }

    // Closing does nothing; the window lives for the test's scope.
    void closeButtonPressed() override {}

    // Counts the times the window itself takes the keyboard focus.
    void focusGained (FocusChangeType) override { ++focusGains; }

    // Input as the system delivers it: through the window's peer, to wherever JUCE routes it.
    void pressKey (const juce::KeyPress& key)
    {
        // The peer dispatches the key as system input would, and the pump lets any asynchronous
        // work run before checks.
        getPeer()->handleKeyPress (key);
        EditorFixture::pumpMessages();
    }

    void click (juce::Component& target, int clicks = 1)
    {
        // The target's centre in window coordinates; each click is a press and then a release at
        // that point.
        const auto at = getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        for (int i = 0; i < clicks; ++i)
            for (auto buttons : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
                getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        EditorFixture::pumpMessages();
    }

    juce::TextButton options { "Options" };
    int focusGains = 0;
};

// Carries the ' ' text character, as keys from the system do, unlike the bare space key used with
// keyPressed.
const juce::KeyPress spaceBar (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ');
} // namespace

TEST (EditorKeys, SpaceBarWorksInTheWindowFromTheStartAndAfterClicks)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    EditorFixture f;
    auto& e = *f.editor;
    StandaloneLikeWindow window (e);
    ASSERT_NE (window.getPeer(), nullptr);

    // The editor can only take the focus once the system has mapped the window. The system's
    // activation of the window then focuses the window itself, in its own time (on a busy machine
    // well after the editor took the focus), and the focus keeper takes the focus back from it.
    int windowGainsBeforeTheEditor = -1;
    // Pumps for at most 40 * 50 ms, noting the window's focus count when the editor first has
    // focus, and stops once the window has gained focus again and the editor has taken it back.
    for (int i = 0; i < 40; ++i)
    {
        if (windowGainsBeforeTheEditor < 0 && e.hasKeyboardFocus (false))
            windowGainsBeforeTheEditor = window.focusGains;
        if (windowGainsBeforeTheEditor >= 0 && window.focusGains > windowGainsBeforeTheEditor && e.hasKeyboardFocus (false))
            break;
        EditorFixture::pumpMessages();
    }
    EditorFixture::pumpMessages();

    // No click before the first key.
    EXPECT_TRUE (e.hasKeyboardFocus (false));
    window.pressKey (spaceBar);
    EXPECT_TRUE (f.processor->transportPlaying.load());
    EXPECT_TRUE (e.transportButton.getToggleState());

    // A click on a control that does not type gives the focus back to the editor.
    bool playing = true;
    // Clicking the transport button toggles playing itself, so the expected state flips once for
    // the click and once for each space.
    for (auto* control : std::initializer_list<juce::Component*> { &e.aOctMinSlider, &e.panicButton, &e.freezeButton,
                                                                    &e.intervalModeSelector, e.scaleLabelsA[0],
                                                                    &e.transportButton })
    {
        window.click (*control);
        if (control == &e.transportButton)
            playing = ! playing;
        EXPECT_TRUE (e.hasKeyboardFocus (false)) << control->getName();

        window.pressKey (spaceBar);
        playing = ! playing;
        EXPECT_EQ (f.processor->transportPlaying.load(), playing) << control->getName();
    }

    // Text typed into a value label keeps its keys, the space included.
    auto* label = e.scaleLabelsA[0];
    // A double click opens the label's text editor.
    window.click (*label, 2);
    ASSERT_TRUE (label->isBeingEdited());
    window.pressKey (juce::KeyPress ('4', juce::ModifierKeys(), '4'));
    // The space goes into the text, giving "4 ", and leaves the transport alone.
    window.pressKey (spaceBar);
    EXPECT_EQ (f.processor->transportPlaying.load(), playing);
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    EXPECT_EQ (label->getCurrentTextEditor()->getText(), "4 ");

    // Clicking elsewhere ends the edit; the space bar works again.
    window.click (e.aVelMaxSlider);
    EXPECT_FALSE (label->isBeingEdited());
    EXPECT_EQ (f.raw ("aOctMin"), 4.0f);
    window.pressKey (spaceBar);
    EXPECT_EQ (f.processor->transportPlaying.load(), ! playing);
    playing = ! playing;

    // A key that arrives with the window's own activation, before the focus change is reported,
    // and a key after a click on the title bar's button: both reach the editor.
    for (auto* holder : std::initializer_list<juce::Component*> { &window, &window.options })
    {
        // The window or its button takes the focus directly, as the system's activation does.
        holder->grabKeyboardFocus();
        ASSERT_TRUE (holder->hasKeyboardFocus (false));
        window.pressKey (spaceBar); // the focus change is reported only after the key
        playing = ! playing;
        EXPECT_EQ (f.processor->transportPlaying.load(), playing) << holder->getName();
        EXPECT_TRUE (e.hasKeyboardFocus (false)) << holder->getName();
    }
}
