/*
 * cpu_dispatch.h - the one choice of vector path for a library's kernels.
 *
 * The widest instruction set the processor offers is read once, by a static
 * initializer that runs while the library is loaded, before any export can
 * be called. Every library that includes this header keeps its own copy of
 * the choice (hidden visibility), and calls only ever read it, so concurrent
 * calls never race on it and no lock or atomic is needed. A kernel with a
 * vector form asks VectorLevelIs(...) and otherwise runs its portable form,
 * which is correct on any processor.
 *
 * Tests may lower the level with LimitVectorLevel (never above what the
 * processor has) to hold every form of a kernel to its reference in one
 * program; nothing in a library calls it.
 */
#pragma once

// 1 where the compiler can build vector forms with
// __attribute__((target("avx2"))) or target("sse4.1") (x86 with GCC or
// clang), else 0: code that holds such forms is compiled only under it.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define VISION_X86_VECTOR_FORMS 1
#else
#define VISION_X86_VECTOR_FORMS 0
#endif

namespace vision {

// Ordered: a level includes every level below it.
enum class VectorLevel : int {
    kPortable = 0,  // plain C++ (SSE2 on x86-64 by the compiler's default)
    kSse41 = 1,
    kAvx2 = 2,  // AVX2 with FMA-free arithmetic (contraction is off everywhere)
};

namespace cpu_detail {

inline VectorLevel DetectVectorLevel() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return VectorLevel::kAvx2;
    if (__builtin_cpu_supports("sse4.1")) return VectorLevel::kSse41;
#endif
    return VectorLevel::kPortable;
}

// Zero-initialized (kPortable) before the initializer runs, so a read that
// came earlier could only pick the portable form.
inline const VectorLevel detected = DetectVectorLevel();
inline VectorLevel selected = detected;

}  // namespace cpu_detail

// The level the library's kernels use.
inline VectorLevel CurrentVectorLevel() { return cpu_detail::selected; }

// True when kernels may use instructions of `level`.
inline bool VectorLevelIs(VectorLevel level) {
    return static_cast<int>(cpu_detail::selected) >= static_cast<int>(level);
}

// For tests: use at most `level` from now on (clamped to what the processor
// has); returns the level in force before. Not for concurrent use.
inline VectorLevel LimitVectorLevel(VectorLevel level) {
    const VectorLevel before = cpu_detail::selected;
    cpu_detail::selected =
        static_cast<int>(level) < static_cast<int>(cpu_detail::detected) ? level : cpu_detail::detected;
    return before;
}

// For tests: every level, widest first, to run each form of a kernel.
constexpr VectorLevel kEveryVectorLevel[] = {VectorLevel::kAvx2, VectorLevel::kSse41, VectorLevel::kPortable};

// For tests: the kernels use at most `level` while this lives.
class ScopedVectorLevel {
  public:
    explicit ScopedVectorLevel(VectorLevel level) : before_(LimitVectorLevel(level)) {}
    ~ScopedVectorLevel() { LimitVectorLevel(before_); }
    ScopedVectorLevel(const ScopedVectorLevel&) = delete;
    ScopedVectorLevel& operator=(const ScopedVectorLevel&) = delete;

  private:
    VectorLevel before_;
};

}  // namespace vision

// A kernel in an AVX2 form and a portable one, chosen at each call:
//   VISION_AVX2_OR_PORTABLE(void, Name, (params...), (args...))
// defines Name(params...), which runs NameBody(args...) compiled for AVX2
// when VectorLevelIs(kAvx2), else compiled for any processor of the target.
// NameBody is an inline function marked VISION_KERNEL_BODY, written once in
// plain C++ that the compiler vectorises for each form.
#define VISION_KERNEL_BODY inline __attribute__((always_inline))
#if VISION_X86_VECTOR_FORMS
#define VISION_AVX2_OR_PORTABLE(ret, name, params, args)                                                      \
    __attribute__((target("avx2"))) static ret name##Avx2 params { return name##Body args; }                  \
    static ret name##Portable params { return name##Body args; }                                              \
    ret name params {                                                                                         \
        return ::vision::VectorLevelIs(::vision::VectorLevel::kAvx2) ? name##Avx2 args : name##Portable args; \
    }
#else
#define VISION_AVX2_OR_PORTABLE(ret, name, params, args) \
    ret name params { return name##Body args; }
#endif
