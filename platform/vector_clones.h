#pragma once

// A pixel kernel marked LAB_VECTOR_CLONES is compiled twice, for the base
// x86-64 and with AVX2, and the loader picks the one the processor runs
// (GCC's function multiversioning, on ELF systems). Only for integer
// kernels or ones whose floating point is plain multiplies and adds: AVX2
// brings no fused multiply-add, so both give the same pixels. Elsewhere
// (Windows, the browser, other compilers) the base version alone.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define LAB_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LAB_VECTOR_CLONES
#endif
