#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/CachedDrawing.h"
#include "ui/OpaqueCover.h"
#include "ui/PrerenderedDrawings.h"

#include <array>
#include <atomic>

class QuorAudioProcessor;

namespace ui
{
inline constexpr int numKeyboardKeys = 12;

// True for the pitch classes of black keys (C = 0).
bool isBlackPitchClass (int pitchClass) noexcept;

// The geometry of a one-octave keyboard laid out from its root: key i is the pitch i semitones above
// the root, drawn black or white by its real pitch class. Keys sit in (5, 5, width - 10, height - 10).
class KeyboardLayout
{
public:
    KeyboardLayout (float width, float height, int root) noexcept;

    int getRoot() const noexcept { return root; }
    int getPitchClass (int key) const noexcept { return (root + key) % 12; }
    bool isBlack (int key) const noexcept { return black[(size_t) key]; }

    // The hit area of a key: the white key's column or the black key's rectangle.
    juce::Rectangle<float> getHitBounds (int key) const noexcept;

    // The key body as drawn: a white key one pixel inside its hit area, a black key as its hit area.
    juce::Rectangle<float> getDrawnBounds (int key) const noexcept;

    // The key under a point, black keys first; -1 when the point is on no key.
    int keyAt (juce::Point<float> point) const noexcept;

    float getUsableWidth() const noexcept { return usableWidth; }
    float getUsableHeight() const noexcept { return usableHeight; }
    float getWhiteKeyWidth() const noexcept { return whiteKeyWidth; }

private:
    juce::Rectangle<float> getWhiteKeyBounds (int whiteIndex) const noexcept;
    juce::Rectangle<float> getBlackKeyBounds (int whitesBefore) const noexcept;

    int root;
    float usableWidth, usableHeight, whiteKeyWidth;
    std::array<bool, numKeyboardKeys> black {};
    std::array<int, numKeyboardKeys> whitesBefore {};
};

// One scale's octave of note toggles, laid out from the scale's root. A click toggles the key's note
// as one complete gesture; the note the generator is sounding from this scale lights its key green.
class PianoKeyboard : public juce::Component,
                     public OpaqueCover
{
public:
    PianoKeyboard (QuorAudioProcessor& processor, char prefix, int side, juce::Colour scaleColour);
    ~PianoKeyboard() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // The recess inside its rounded corners, under the keys.
    juce::RectangleList<int> getOpaqueCover() const override;

    bool isNoteOn (int key) const noexcept { return noteOn[(size_t) key]; }
    KeyboardLayout getLayout() const noexcept;

    // Repaints what a change of the sounding key, its velocity or the root since the last call
    // changes: the neighbourhoods of the keys that lost and gained the light, or everything when
    // the root moved. The editor calls it on every tick of its timer.
    void repaintChangedLight();

    // The glow of each key as it sounds, for the present size and root: rendered on a worker
    // thread from the first paint on, so that a newly sounding key blurs nothing.
    std::vector<PrerenderedDrawings::Drawing> soundingGlowDrawings() const;
    const PrerenderedDrawings& getPrerenderedSoundingGlows() const noexcept { return soundingGlowImages; }

private:
    struct Light
    {
        int key = -1, velocity = 0, root = -1;
        bool operator== (const Light&) const = default;
    };

    Light currentLight() const noexcept;
    juce::Rectangle<int> lightArea (const Light& light) const noexcept;

    void paintKey (juce::Graphics& g, juce::Rectangle<float> bounds, float radius, bool on, bool lit, bool white) const;
    void paintSoundingFill (juce::Graphics& g, juce::Rectangle<float> bounds, float radius, float velocity) const;

    QuorAudioProcessor& processor;
    int side;
    juce::Colour scaleColour;
    std::array<bool, numKeyboardKeys> noteOn {};
    std::array<std::unique_ptr<juce::ParameterAttachment>, numKeyboardKeys> attachments;
    const std::atomic<float>* rootValue = nullptr;
    Light shownLight;

    // The blurred layers (halo of the keys that are on, the black keys' shadow, the sounding key's
    // glow) only change with the keys, the size and the root: the editor repaints the keyboard
    // whenever another key sounds, so they are kept as images, the glow for each key.
    CachedDrawing haloLayer, blackShadowLayer;
    CachedDrawingSet soundingGlows { 32 };
    PrerenderedDrawings soundingGlowImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKeyboard)
};
} // namespace ui
