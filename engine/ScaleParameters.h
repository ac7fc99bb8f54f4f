#pragma once

#include <atomic>

// Raw-value pointers into the parameter tree for one scale (Vazad A or Vazad B).
struct ScaleParameters
{
    std::atomic<float>* notes[12] {};
    std::atomic<float>* rests[6] {};
    std::atomic<float>* octMin = nullptr;
    std::atomic<float>* octMax = nullptr;
    std::atomic<float>* velMin = nullptr;
    std::atomic<float>* velMax = nullptr;
    std::atomic<float>* root = nullptr;
};
