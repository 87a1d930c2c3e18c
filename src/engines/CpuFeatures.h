// Run-time choice of the AVX2 forms of the engines' inner loops. On x86-64 with GCC or Clang,
// PARLORA_AVX2_AT_RUN_TIME is defined and a function marked PARLORA_AVX2_TARGET is compiled for AVX2;
// it is called only when engines::hasAvx2(). Elsewhere only the portable forms exist and hasAvx2()
// is false. Helpers marked PARLORA_ALWAYS_INLINE are inlined into both forms, so each compiles (and
// vectorises) them for its own instruction set.
#pragma once

// GNU form, so that it may follow PARLORA_AVX2_TARGET with GCC and Clang alike.
#define PARLORA_ALWAYS_INLINE __attribute__((always_inline)) inline

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PARLORA_AVX2_AT_RUN_TIME 1
#define PARLORA_AVX2_TARGET __attribute__((target("avx2")))
#endif

namespace engines {

// Whether the processor runs AVX2 and the AVX2 forms were built.
inline bool hasAvx2()
{
#if defined(PARLORA_AVX2_AT_RUN_TIME)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace engines
