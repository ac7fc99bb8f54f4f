#pragma once

#include "instruments/SynthVoice.h"

#include <cstdint>
#include <vector>

// Direct, one-sine-per-partial evaluation of the voices' formulas, sample by sample: the yardstick
// for the block renderer.
namespace reference
{
// 0.62 x the sum of sin(i x) / i for i = 1..partials, summed in float.
float bandLimitedSaw (int partials, double x);

// The voice's next raw oscillator sample; advances its phases, modulation envelope, string or sample
// position as one step of the per-sample oscillator does. A piano voice whose sample has run out
// resets its amplitude envelope and gives 0.
float oscillator (SynthVoice& voice, double sampleRate);

// The Pluck's noise burst of `length` samples from the 48-bit linear congruential generator.
std::vector<float> pluckBurst (int note, float velocity, int length);
} // namespace reference
