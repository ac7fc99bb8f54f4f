#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/PrerenderedDrawings.h"

#include <functional>
#include <vector>

namespace ui
{
// Geometry of a horizontal keyboard strip: the keys of lowNote..highNote inside the area, inset by 4.
struct KeyboardStripGeometry
{
    KeyboardStripGeometry (juce::Rectangle<float> area, int lowNote, int highNote);

    juce::Rectangle<float> inner;
    int lowNote, highNote;
    int whiteCount = 0;
    float whitePitch = 0.0f;
    juce::Rectangle<int> glowArea; // the inner area grown by 16 px, room for a blur of radius 12

    bool isEmpty() const noexcept { return lowNote > highNote || whiteCount == 0 || inner.getWidth() <= 0.0f; }

    // Key j counts the white notes from lowNote up to, but not including, the note.
    juce::Rectangle<float> getStripWhiteKeyBounds (int j) const;
    juce::Rectangle<float> getStripBlackKeyBounds (int j) const;

    // The key of a note of the range, and what its light reaches: the key with its glow.
    juce::Rectangle<float> getNoteBounds (int note) const;
    juce::Rectangle<int> getNoteLightArea (int note) const;
};

bool isBlackNote (int note) noexcept;
int countWhiteNotes (int lowNote, int highNote) noexcept;

// A key outline: square top corners, rounded bottom corners.
juce::Path makeKeyPath (juce::Rectangle<float> r, float cornerSize);

// Draws a strip of piano keys. highlightFor(note) gives each key's light: 0 or less unlit, up to
// 0.999 a rising fill, 0.999 and above fully lit; lit keys glow in highlightColour. Glows and the
// black-key shadow may reach up to 16 px beyond the area. A lit key's glow comes from
// prerenderedGlows when they hold it (see keyboardStripGlowDrawings).
void drawKeyboardStrip (juce::Graphics& g,
                        juce::Rectangle<float> area,
                        int lowNote,
                        int highNote,
                        const std::function<float (int)>& highlightFor,
                        juce::Colour highlightColour,
                        const PrerenderedDrawings* prerenderedGlows = nullptr);

// The glow of each key of the strip lit alone, in each of these colours: what a strip that lights
// one key at a time renders ahead of use.
std::vector<PrerenderedDrawings::Drawing> keyboardStripGlowDrawings (juce::Rectangle<float> area, int lowNote, int highNote,
                                                                     const std::vector<juce::Colour>& colours);
} // namespace ui
