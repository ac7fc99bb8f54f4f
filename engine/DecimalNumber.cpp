#include "engine/DecimalNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace
{
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// Where the text's value lies, as a power of ten, for a text whose value a double cannot hold:
// below zero it is too small, above zero too large. The exponent saturates, so no length of
// digits can overflow the sum.
bool isBelowOne (std::string_view text) noexcept
{
    size_t i = 0;
    std::int64_t magnitude = 0;

    // Digits before the point, after leading zeros, raise the magnitude; zeros after the point
    // before the first other digit lower it.
    while (i < text.size() && text[i] == '0')
        ++i;

    bool leadingDigit = false;

    while (i < text.size() && isDigit (text[i]))
    {
        leadingDigit = true;
        magnitude = std::min<std::int64_t> (magnitude + 1, 1'000'000'000);
        ++i;
    }

    if (i < text.size() && text[i] == '.')
    {
        ++i;

        if (! leadingDigit)
            while (i < text.size() && text[i] == '0')
            {
                magnitude = std::max<std::int64_t> (magnitude - 1, -1'000'000'000);
                ++i;
            }

        while (i < text.size() && isDigit (text[i]))
            ++i;
    }

    std::int64_t exponent = 0;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';

        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;

        for (; i < text.size() && isDigit (text[i]); ++i)
            exponent = std::min<std::int64_t> (exponent * 10 + (text[i] - '0'), 1'000'000'000);

        if (negative)
            exponent = -exponent;
    }

    return magnitude + exponent <= 0;
}
} // namespace

bool isDecimalNumberText (std::string_view text) noexcept
{
    size_t i = 0;
    const auto at = [&] (size_t k) { return k < text.size() ? text[k] : '\0'; };

    if (at (i) == '+' || at (i) == '-')
        ++i;

    int mantissaDigits = 0;

    while (isDigit (at (i))) { ++i; ++mantissaDigits; }

    if (at (i) == '.')
    {
        ++i;
        while (isDigit (at (i))) { ++i; ++mantissaDigits; }
    }

    if (mantissaDigits == 0)
        return false;

    if (at (i) == 'e' || at (i) == 'E')
    {
        ++i;

        if (at (i) == '+' || at (i) == '-')
            ++i;

        if (! isDigit (at (i)))
            return false;

        while (isDigit (at (i)))
            ++i;
    }

    return i == text.size();
}

std::optional<double> readDecimalNumber (std::string_view text) noexcept
{
    if (! isDecimalNumberText (text))
        return {};

    const bool negative = text.front() == '-';

    // from_chars takes a minus sign but no plus sign.
    if (text.front() == '+' || text.front() == '-')
        text.remove_prefix (1);

    double value = 0.0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value, std::chars_format::general);

    if (error == std::errc() && end == text.data() + text.size())
        return negative ? -value : value;

    if (error == std::errc::result_out_of_range && isBelowOne (text))
        return negative ? -0.0 : 0.0;

    return {};
}

std::optional<int> wholeNumberWithin (double number, int minimum, int maximum) noexcept
{
    // Every int is a double, so these comparisons are exact; NaN fails them all.
    if (std::trunc (number) == number && number >= minimum && number <= maximum)
        return static_cast<int> (number);

    return {};
}
