/*
 * Builds a NormalisableRange whose two conversion lambdas compute JUCE's skew mapping in double
 * and round to float once.
 */
#include "engine/SkewedRange.h"

#include <cmath>

juce::NormalisableRange<float> makeSkewedRange (float start, float end, float skew)
{
    const double skewFactor = skew;

    // The range clamps the normalised value to 0..1 around both conversions.
    auto fromNormalised = [skewFactor] (float rangeStart, float rangeEnd, float normalised)
    {
        // Normalised 0 maps straight to the start, as the log of zero is undefined; e.g. skew 0.5
        // and normalised 0.5 give proportion 0.25.
        const double proportion = normalised > 0.0f ? std::exp (std::log ((double) normalised) / skewFactor) : 0.0;
        return (float) ((double) rangeStart + ((double) rangeEnd - (double) rangeStart) * proportion);
    };

    auto toNormalised = [skewFactor] (float rangeStart, float rangeEnd, float value)
    {
        const double proportion = juce::jlimit (0.0, 1.0, ((double) value - rangeStart) / ((double) rangeEnd - rangeStart));
        return (float) std::pow (proportion, skewFactor);
    };

    juce::NormalisableRange<float> range (start, end, fromNormalised, toNormalised);
    range.skew = skew;
    return range;
}
