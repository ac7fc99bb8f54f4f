#pragma once

#include <juce_core/juce_core.h>

// Keys through which widgets and the look and feel talk without knowing each other's classes.
namespace ui
{
// A button's current light, 0..1 (a double in the component's properties). When absent the toggle
// state decides: 1 when on, 0 when off.
inline const juce::Identifier kLitAmountProperty { "litAmt" };

// A text button's label height in pixels. Absent, zero or negative selects the default height.
inline const juce::Identifier kFontSizeProperty { "fontSize" };

// The component ID (not the name) that turns a linear slider into the LCD tempo readout. Compared
// exactly: case and blanks count.
inline constexpr const char* kBpmComponentId = "bpm";
} // namespace ui
