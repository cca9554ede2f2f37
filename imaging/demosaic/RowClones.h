#pragma once

// Whole-row kernels are built for AVX-512 (the x86-64-v4 level: half the instructions of the AVX2
// form for the same lanes), for AVX2 and for the baseline processor, and the loader picks one
// when the library is loaded. That pick runs through a resolver before ThreadSanitizer's run time
// is set up, which crashes every program loading the library, so the thread-checking build keeps
// the baseline form only (it gives the same results).
#if defined(__SANITIZE_THREAD__)
#define VYK_ROW_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VYK_ROW_CLONES
#endif
#endif

#ifndef VYK_ROW_CLONES
#define VYK_ROW_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
