#pragma once

// The search is compiled twice: once for any x86-64 (or other) processor and
// once with AVX2, POPCNT and BMI for the processors that have them; the engine
// picks one at run time. Everything inlined into the search lives in an
// inline namespace named after the instruction set of its translation unit,
// so the two copies never collide at link time.
#if defined(__AVX2__) && defined(__POPCNT__) && defined(__BMI__) && defined(__BMI2__)
#define DISCORA_ENGINE_ISA Avx2
#else
#define DISCORA_ENGINE_ISA Baseline
#endif
