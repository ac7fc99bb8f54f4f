#pragma once

// The output's tanh soft clip over a block: out[i] = std::tanh (in[i]) value for value (in and out
// may be the same). With glibc on x86-64, groups of eight samples (AVX2) or four go through glibc's
// tanhf and expm1f (fdlibm's single-precision algorithm) operation for operation, all lanes at once;
// a group holding a value of 22 and more, an infinity or a NaN calls std::tanh, as do the samples
// after the last whole group, and every sample elsewhere.
enum class SoftClipLanes { widest, four };

// Returns the largest |out[i]|, NaNs left out (0 when there is none), found on the way.
float softClip (const float* in, float* out, int n, SoftClipLanes lanes = SoftClipLanes::widest) noexcept;
