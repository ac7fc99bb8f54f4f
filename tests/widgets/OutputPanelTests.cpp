/*
 * Tests the output panel. It checks the two-way mapping between output menu ids and stored output
 * keys, the device-list change check, and the menu's plugin and standalone forms. It also covers
 * selection, timed device polling, transpose text parsing and editing, knob layout and the meter's
 * repaint region. Menu contents are read back through helpers that walk the combo box's root popup
 * menu. Device lists are injected through the panel's listMidiOutputs function, so polls can be
 * counted and lists changed mid-test. Tests that open real windows skip when no display exists.
 */
#include "WidgetTestSupport.h"

#include "support/CachedLayerComparison.h"
#include "support/RepaintRecorder.h"
#include "ui/LcdAndGlowDrawing.h"
#include "ui/OutputPanel.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Builds a device description from a display name and an identifier, in that order.
juce::MidiDeviceInfo device (const char* name, const char* identifier) { return { name, identifier }; }

// The identifiers id-a, id-b and id-c map to menu ids 100, 101 and 102 in the tests below.
const juce::Array<juce::MidiDeviceInfo> threeDevices { device ("Port A", "id-a"), device ("Port B", "id-b"),
                                                       device ("Port C", "id-c") };

// One menu item as read back: text, item id and whether it is a section header.
struct MenuEntry
{
    juce::String text;
    int id;
    bool heading;
};

// Visits every item of the box's root menu in order, headings included.
std::vector<MenuEntry> entriesOf (juce::ComboBox& box)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        entries.push_back ({ it.getItem().text, it.getItem().itemID, it.getItem().isSectionHeader });
    return entries;
}

// Brackets mark headings, so a joined string shows the sections, as in "[SYNTH]|Warm Pad".
juce::StringArray textsOf (juce::ComboBox& box)
{
    juce::StringArray texts;
    for (const auto& e : entriesOf (box))
        texts.add (e.heading ? "[" + e.text + "]" : e.text);
    return texts;
}
} // namespace

// Ids 1 to 10 name built-in sounds and 100 + index names a listed device. Ids past the list (103),
// in the gap (11 to 99) or 0 give an empty key. Each non-empty key maps back to its id, with the
// built-in flag set only for ids up to 10.
TEST (OutputMenu, ItemIdsToKeysAndBack)
{
    struct Case
    {
        int id;
        const char* key;
    };
    const Case cases[] = { { 1, "synth" },   { 4, "synth:triangle" }, { 5, "piano" }, { 10, "synth:bells" },
                           { 100, "id-a" },  { 102, "id-c" },         { 103, "" },    { 50, "" },
                           { 0, "" },        { 11, "" },              { 99, "" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ui::outputKeyForMenuId (c.id, threeDevices), c.key) << c.id;

        if (juce::String (c.key).isNotEmpty())
        {
            EXPECT_EQ (ui::menuIdForOutputKey (c.key, true, c.id <= 10, threeDevices), c.id) << c.key;
        }
    }

    // Nothing that matches: the first item of each form; an instrument key only counts with the built-in sound.
    EXPECT_EQ (ui::menuIdForOutputKey ("unplugged", true, false, threeDevices), 1);
    // With the second argument false the fallback is 50 rather than 1, and "piano" maps to its id
    // 5 only when the third argument is true.
    EXPECT_EQ (ui::menuIdForOutputKey ("", false, false, {}), 50);
    EXPECT_EQ (ui::menuIdForOutputKey ("piano", false, false, {}), 50);
    EXPECT_EQ (ui::menuIdForOutputKey ("piano", false, true, {}), 5);
}

// Only the order of identifiers counts: a renamed device is no change, while a reordered, shorter
// or previously empty list is.
TEST (OutputMenu, DeviceListChanges)
{
    auto swapped = threeDevices;
    swapped.swap (0, 1);
    auto renamed = threeDevices;
    renamed.getReference (2).name = "Renamed";
    auto fewer = threeDevices;
    fewer.remove (2);

    EXPECT_FALSE (ui::midiDevicesChanged (threeDevices, threeDevices));
    EXPECT_FALSE (ui::midiDevicesChanged (threeDevices, renamed));
    EXPECT_TRUE (ui::midiDevicesChanged (threeDevices, swapped));
    EXPECT_TRUE (ui::midiDevicesChanged (threeDevices, fewer));
    EXPECT_TRUE (ui::midiDevicesChanged ({}, threeDevices));
}

// The VST3 form leads with "MIDI to DAW", id 50, and selects it by default; the standalone form
// lacks it and, once devices are listed, adds a MIDI section.
TEST (OutputMenu, TheTwoFormsOfTheMenu)
{
    auto plugin = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    ui::OutputPanel pluginPanel (*plugin);
    EXPECT_EQ (textsOf (pluginPanel.getOutputMenu()).joinIntoString ("|"),
               "MIDI to DAW|[SYNTH]|Warm Pad|Soft Saw|Pure Sine|Triangle|[INSTRUMENT]|Piano|E-Piano|Organ|Strings|Pluck|Bells");
    EXPECT_EQ (pluginPanel.getOutputMenu().getSelectedId(), 50);

    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    ui::OutputPanel panel (*standalone);
    EXPECT_EQ (textsOf (panel.getOutputMenu()).joinIntoString ("|"),
               "[SYNTH]|Warm Pad|Soft Saw|Pure Sine|Triangle|[INSTRUMENT]|Piano|E-Piano|Organ|Strings|Pluck|Bells");

    // The nameless device at index 1 gets no entry, yet Port C keeps id 100 + 2. That gives 12
    // sound entries, a heading and two devices, 15 in all.
    panel.listMidiOutputs = [] { return juce::Array<juce::MidiDeviceInfo> { device ("Port A", "id-a"), device ("", "id-x"),
                                                                            device ("Port C", "id-c") }; };
    standalone->setOutput ("synth:organ");
    panel.refreshOutputMenu();
    const auto entries = entriesOf (panel.getOutputMenu());
    ASSERT_EQ (entries.size(), 15u);
    EXPECT_TRUE (entries[12].heading);
    EXPECT_EQ (entries[12].text, "MIDI");
    EXPECT_EQ (entries[13].id, 100);
    EXPECT_EQ (entries[14].id, 102); // the nameless device keeps its index
    EXPECT_EQ (panel.getOutputMenu().getSelectedId(), 7);
}

// Choosing id 3 stores "synth:sine" and turns the built-in sound on; choosing 50 in the plugin
// form turns it off and stores an empty output id.
TEST (OutputMenu, ChoosingAnItemSetsTheOutput)
{
    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    ui::OutputPanel panel (*standalone);

    panel.getOutputMenu().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (standalone->getOutputId(), "synth:sine");
    EXPECT_TRUE (standalone->useBuiltInSound.load());

    auto plugin = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    plugin->setOutput ("synth:strings");
    ui::OutputPanel pluginPanel (*plugin);
    EXPECT_EQ (pluginPanel.getOutputMenu().getSelectedId(), 8);

    pluginPanel.getOutputMenu().setSelectedId (50, juce::sendNotificationSync);
    EXPECT_FALSE (plugin->useBuiltInSound.load());
    EXPECT_EQ (plugin->getOutputId(), "");
}

// No device matches the stored output, so the box shows item 1 without sending a selection, and
// the built-in sound stays off.
TEST (OutputMenu, AMissingDeviceShowsTheFirstItemAndLeavesTheOutput)
{
    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    standalone->useBuiltInSound = false; // as after choosing a device that has since gone
    ui::OutputPanel panel (*standalone);
    panel.listMidiOutputs = [] { return threeDevices; };
    panel.refreshOutputMenu();

    EXPECT_EQ (panel.getOutputMenu().getSelectedId(), 1);
    EXPECT_EQ (panel.getOutputMenu().getText(), "Warm Pad");
    EXPECT_FALSE (standalone->useBuiltInSound.load());
}

// Devices are listed only on every 45th poll. The first comparison differs from the empty start
// and lists again to rebuild, giving 13 items: 10 sounds plus 3 devices. Afterwards an unchanged
// list costs one listing per 45 polls. The plugin form never lists.
TEST (OutputMenu, TheDevicePollComparesEvery45Ticks)
{
    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    ui::OutputPanel panel (*standalone);

    int listings = 0;
    auto devices = threeDevices;
    panel.listMidiOutputs = [&] { ++listings; return devices; };

    for (int tick = 1; tick < 45; ++tick)
        panel.pollMidiDevices();
    EXPECT_EQ (listings, 0);

    panel.pollMidiDevices(); // 45th: changed (none listed before), so it lists again to rebuild
    EXPECT_EQ (listings, 2);
    EXPECT_EQ (panel.getOutputMenu().getNumItems(), 13);

    for (int tick = 0; tick < 45; ++tick)
        panel.pollMidiDevices(); // unchanged: compared once, not rebuilt
    EXPECT_EQ (listings, 3);

    auto plugin = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    ui::OutputPanel pluginPanel (*plugin);
    int pluginListings = 0;
    pluginPanel.listMidiOutputs = [&] { ++pluginListings; return devices; };
    for (int tick = 0; tick < 100; ++tick)
        pluginPanel.pollMidiDevices();
    EXPECT_EQ (pluginListings, 0);
}

// A rebuild while the popup is open would renumber items behind it, so polling waits. After Port A
// goes, id 102 still selects id-c, and the first poll after closing moves Port C to id 101.
TEST (OutputMenu, TheMenuIsNotRebuiltUnderAnOpenPopup)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    ui::OutputPanel panel (*standalone);
    auto devices = threeDevices;
    panel.listMidiOutputs = [&] { return devices; };
    panel.refreshOutputMenu();
    panel.setBounds (0, 0, 250, 120);
    panel.addToDesktop (0);
    panel.setVisible (true);

    auto& menu = panel.getOutputMenu();
    menu.showPopup();
    ASSERT_TRUE (menu.isPopupActive());

    // Port A is unplugged while the popup shows it: the popup's "Port C" (id 102) must still mean id-c.
    devices.remove (0);
    for (int tick = 0; tick < 50; ++tick)
        panel.pollMidiDevices();
    EXPECT_EQ (ui::outputKeyForMenuId (102, threeDevices), "id-c");
    EXPECT_EQ (entriesOf (menu).back().id, 102);

    // Choosing Port C from the open popup: JUCE selects the item id the popup was built with.
    menu.hidePopup();
    menu.setSelectedId (102, juce::sendNotificationSync);
    EXPECT_FALSE (standalone->useBuiltInSound.load()); // routed to a device, not to an instrument
    EXPECT_EQ (menu.getText(), "Port C");

    // Closed again: the next tick rebuilds from the new list.
    panel.pollMidiDevices();
    EXPECT_EQ (entriesOf (menu).back().id, 101);
    EXPECT_EQ (entriesOf (menu).back().text, "Port C");

    pumpMessages (50);
    panel.removeFromDesktop();
}

//==============================================================================
TEST (TransposeLabel, TypedTexts)
{
    struct Case
    {
        const char* text;
        int parsed;
    };
    // Leading text is skipped ("st -4" gives -4) and parsing stops after the number ("1-2" gives
    // 1). A doubled sign or no digits give 0, and overflow saturates at the int limits.
    const Case cases[] = { { "-7", -7 },  { "+5", 5 },  { "12 semitones", 12 }, { "abc", 0 },
                           { "", 0 },     { "30", 30 }, { "1-2", 1 },            { "--3", 0 },
                           { "st -4", -4 }, { "99999999999", std::numeric_limits<int>::max() },
                           { "-99999999999", std::numeric_limits<int>::min() } };

    for (const auto& c : cases)
        EXPECT_EQ (ui::parseTypedTranspose (c.text), c.parsed) << c.text;

    // Values are rounded to whole semitones with halves away from zero, so 2.5 shows 3 and -2.5
    // shows -3.
    EXPECT_EQ (ui::transposeValueText (-12.0f), "-12 st");
    EXPECT_EQ (ui::transposeValueText (7.0f), "7 st");
    EXPECT_EQ (ui::transposeValueText (2.5f), "3 st");
    EXPECT_EQ (ui::transposeValueText (-2.5f), "-3 st");
}

// The parsed number is clamped to the parameter's range, so 30 becomes 24 and -99 becomes -24.
// Closing the editor commits in one gesture even after an outside change, and the label then shows
// the committed value.
TEST (TransposeLabel, AnEditSetsTheParameterInOneGesture)
{
    auto processor = makeProcessor();
    ui::OutputPanel panel (*processor);
    panel.setBounds (0, 0, 250, 120);
    auto& label = panel.getTransposeLabel();
    EXPECT_EQ (label.getText(), "0 st");

    struct Case
    {
        const char* typed;
        float value;
    };
    const Case cases[] = { { "+5", 5.0f }, { "30", 24.0f }, { "--3", 0.0f }, { "12 semitones", 12.0f }, { "abc", 0.0f }, { "-99", -24.0f } };

    for (const auto& c : cases)
    {
        // A fresh listener per case makes each case's gesture counts start at zero.
        HostListener host (*processor);
        label.showEditor();
        label.getCurrentTextEditor()->setText (c.typed, false);

        // A change from elsewhere while typing does not overwrite the text.
        setParameterValue (*processor, "transpose", 3.0f);
        EXPECT_EQ (label.getCurrentTextEditor()->getText(), c.typed);

        label.hideEditor (false);
        EXPECT_EQ (parameterValue (*processor, "transpose"), c.value) << c.typed;
        EXPECT_EQ (host.begins ("transpose"), 1) << c.typed;
        EXPECT_EQ (host.ends ("transpose"), 1) << c.typed;
        EXPECT_EQ (label.getText(), ui::transposeValueText (c.value));
    }

    setParameterValue (*processor, "transpose", -12.0f);
    EXPECT_EQ (label.getText(), "-12 st");
}

// Two 46 px knobs form a 146 px group centred in 250: (250 - 146) / 2 = 52, and the volume knob
// sits at 52 + 76 = 128. The label is 62 wide and centred under the knob at 52 + 23 - 31 = 44.
// Alone, the transpose knob sits at (250 - 46) / 2 = 102, and a panel narrower than the knob pins
// it to x 0.
TEST (OutputPanelLayout, TheKnobsFollowTheOutput)
{
    auto processor = makeProcessor();
    ui::OutputPanel panel (*processor);
    panel.setBounds (0, 0, 250, 262);

    // Built-in sound: a 146 px group, transpose at its left, the volume knob 76 px further.
    EXPECT_EQ (panel.getOutputMenu().getBounds(), juce::Rectangle<int> (0, 0, 250, 26));
    EXPECT_EQ (panel.getTransposeSlider().getBounds(), juce::Rectangle<int> (52, 34, 46, 46));
    EXPECT_EQ (panel.getSynthVolSlider().getBounds(), juce::Rectangle<int> (128, 34, 46, 46));
    EXPECT_EQ (panel.getTransposeLabel().getBounds(), juce::Rectangle<int> (44, 90, 62, 14));
    EXPECT_TRUE (panel.getSynthVolSlider().isVisible());

    // MIDI out, noticed by the next paint: the transpose knob alone, centred.
    processor->useBuiltInSound = false;
    juce::Image canvas (juce::Image::ARGB, 250, 262, true);
    {
        juce::Graphics g (canvas);
        panel.paint (g);
    }
    EXPECT_EQ (panel.getTransposeSlider().getBounds(), juce::Rectangle<int> (102, 34, 46, 46));
    EXPECT_FALSE (panel.getSynthVolSlider().isVisible());

    panel.setSize (30, 262); // too narrow: pinned to the left edge
    EXPECT_EQ (panel.getTransposeSlider().getX(), 0);
}

// Transpose follows its parameter and volume writes its parameter; both knobs return to 0 on
// double-click.
TEST (OutputPanelLayout, KnobsAreBoundToTheirParameters)
{
    auto processor = makeProcessor();
    ui::OutputPanel panel (*processor);

    setParameterValue (*processor, "transpose", 7.0f);
    EXPECT_EQ (panel.getTransposeSlider().getValue(), 7.0);
    EXPECT_EQ (panel.getTransposeSlider().getDoubleClickReturnValue(), 0.0);

    panel.getSynthVolSlider().setValue (-6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameterValue (*processor, "synthVol"), -6.0f);
    EXPECT_EQ (panel.getSynthVolSlider().getDoubleClickReturnValue(), 0.0);
}

// Each tick must mark exactly the meter lights as dirty, and repainting only that region over the
// previous image must equal a full paint.
TEST (OutputPanelDisplay, ALevelChangeRepaintsTheMeterLightsAloneAndShowsWhatAFullPaintShows)
{
    auto processor = makeProcessor();
    processor->useBuiltInSound = true;
    ui::OutputPanel panel (*processor);
    panel.setBounds (0, 0, 251, 262);
    RepaintRecorder window (panel);
    const auto lights = ui::ledMeterLightsArea ({ 186, 36, 12, 42 }); // the meter of a 251 px panel

    juce::Image ticked (juce::Image::ARGB, 251, 262, true);
    window.paintRegion (ticked, { ticked.getBounds() });
    // One repaint at the starting level, then drains the region, so the loop's first tick records
    // only its own change.
    panel.repaintChangedDisplay();
    window.takeDirtyRegion();

    // The level rises a segment a tick, then falls slower than the hold decays (so the hold is
    // the peak after every paint, and a full paint shows the same lights), down to silence.
    std::vector<float> peaks;
    // Puts each peak mid-segment on a 48 dB scale of twelve 4 dB segments: lit 1 gives 10^(-46/20)
    // ≈ 0.005, lit 12 gives 10^(-2/20) ≈ 0.79.
    for (int lit = 1; lit <= 12; ++lit)
        peaks.push_back (std::pow (10.0f, (48.0f * ((float) lit - 0.5f) / 12.0f - 48.0f) / 20.0f));
    // Falls 15 % per tick, about 1.4 dB, until below 0.003, roughly -50 dB.
    for (float peak = 1.0f; peak > 0.003f; peak *= 0.85f)
        peaks.push_back (peak);

    for (size_t tick = 0; tick < peaks.size(); ++tick)
    {
        processor->outputPeak = peaks[tick];
        panel.repaintChangedDisplay();
        const auto region = window.takeDirtyRegion();
        EXPECT_EQ (region.getBounds(), lights) << "tick " << tick;

        // Clears the dirty areas first so the partial paint starts from transparency, as the full
        // paint does.
        for (const auto& area : region)
            ticked.clear (area);
        window.paintRegion (ticked, region);

        juce::Image full (juce::Image::ARGB, 251, 262, true);
        window.paintRegion (full, { full.getBounds() });
        EXPECT_EQ (layertest::maxChannelDifference (ticked, full), 0) << "tick " << tick << ", peak " << peaks[tick];
    }
}
