// Run-time choice of the AVX2 forms of the inner loops. On x86-64 with GCC or
// Clang, PARLORA_ASSESS_AVX2 is defined and a function marked
// PARLORA_ASSESS_AVX2_TARGET is compiled for AVX2; it is called only when
// HasAvx2(). Helpers marked PARLORA_ASSESS_INLINE are inlined into both forms,
// so each compiles (and vectorises) them for its own instruction set.
#pragma once

#define PARLORA_ASSESS_INLINE [[gnu::always_inline]] inline

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PARLORA_ASSESS_AVX2 1
#define PARLORA_ASSESS_AVX2_TARGET __attribute__((target("avx2")))

namespace assess {

inline bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

}  // namespace assess
#endif
