#pragma once

#include <juce_graphics/juce_graphics.h>

// The named colours of the hardware look, shared by the widgets and the editor. Variants (another
// alpha, a brighter tone, a blend) are derived where they are used; these never change.
namespace ui
{
inline const juce::Colour kViolet { 0xff7c3aed };           // Vazad A
inline const juce::Colour kCyan { 0xff06b6d4 };             // Vazad B
inline const juce::Colour kAmber { 0xfff59e0b };            // auto-sweep accent, upper meter segments
inline const juce::Colour kGreen { 0xff22c55e };            // running: transport, playing LED, meter
inline const juce::Colour kEmerald { 0xff10b981 };          // default control light
inline const juce::Colour kRed { 0xffef4444 };              // PANIC text, top meter segment
inline const juce::Colour kWhite { 0xffffffff };            // highlights and sheens, mostly translucent
inline const juce::Colour kBlack { 0xff000000 };            // shadows and outlines, mostly translucent
inline const juce::Colour kTextLight { 0xffe8e8f0 };        // main text
inline const juce::Colour kTextMuted { 0xff8888a0 };        // captions
inline const juce::Colour kDarkSurface { 0xff12121a };      // About box background
inline const juce::Colour kControlFill { 0xff22222f };      // control and cell fill
inline const juce::Colour kWindowBackground { 0xff0a0a0f }; // editor background
inline const juce::Colour kInactiveAccent { 0xff3d4048 };   // morph controls while auto-sweep is off
inline const juce::Colour kControlOutline { 0xff2a2a3a };   // outlines of boxes, bars and cells
inline const juce::Colour kKeyTextOff { 0xffc0c4d0 };       // key label, unlit
inline const juce::Colour kKeyTextOn { 0xff07120d };        // key label on a bright light
inline const juce::Colour kTextDim { 0xff7f8496 };          // chevrons, "STOPPED"
} // namespace ui
