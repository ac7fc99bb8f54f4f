#pragma once

#include <optional>
#include <string_view>

// Numbers written as plain decimal text ("0.5", "-12", "+3", "1e-05", " 50 " without the blanks),
// the way JUCE and people write them. Read without JUCE's parser, whose exponent is an int: an
// exponent past its range is undefined behaviour there and in practice wraps to a small one.

// True for an optional sign, digits with at most one point (at least one digit in all), and an
// optional exponent of an optional sign and digits; nothing else.
bool isDecimalNumberText (std::string_view text) noexcept;

// The double nearest to such a text, rounded correctly whatever the length of its digits or
// exponent: a value too small for a double reads as zero of its sign; a value too large for a
// double, or text that is not such a number, gives nothing.
std::optional<double> readDecimalNumber (std::string_view text) noexcept;

// The number as an int when it is a whole number within minimum..maximum; nothing otherwise (a
// fraction, a value out of that range, NaN). With readDecimalNumber it reads whole numbers without
// negating an int, so the lowest int reads as itself.
std::optional<int> wholeNumberWithin (double number, int minimum, int maximum) noexcept;
