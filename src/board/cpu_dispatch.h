// Run-time choice of processor instructions for the few functions whose speed depends on
// one: KV_POPCOUNT_CLONES before a function that counts bits makes the compiler build it
// twice, once with the population-count instruction and once without, and the loader picks
// the first copy on a processor that has the instruction. The portable program still runs
// on any x86-64. Where the platform has no such loader support (Windows), or the build
// already assumes the instruction, the macro is empty. So it is under ThreadSanitizer: the
// loader runs the copy-choosing function before the sanitizer's runtime is set up, and the
// instrumented function then crashes the program before main.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define KV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KV_THREAD_SANITIZER 1
#endif
#endif

#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__POPCNT__) && \
    !defined(KV_THREAD_SANITIZER)
#define KV_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define KV_POPCOUNT_CLONES
#endif
