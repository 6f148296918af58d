/*
 * Chooses the search copy at run time: the AVX2 build only when it was compiled in and the
 * processor reports AVX2, POPCNT, BMI and BMI2, otherwise the baseline build.
 */
#include "engine/SearchKernel.h"

namespace SearchKernel {

bool Avx2Usable()
{
#ifdef DISCORA_ENGINE_AVX2_KERNEL
    // A function-local static runs the CPU query once, on the first call.
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
               __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    }();
    return usable;
#else
    return false;
#endif
}

Outcome Run(const Request& request)
{
#ifdef DISCORA_ENGINE_AVX2_KERNEL
    if (Avx2Usable())
        return RunAvx2(request);
#endif
    return RunBaseline(request);
}

} // namespace SearchKernel
