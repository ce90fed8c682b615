#pragma once

// The drawing's caches are kept per thread. The browser build has one
// thread, where a plain static is the same, and its linker cannot place
// thread-local data in a module built with bulk memory but without atomics.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define LAB_THREAD_LOCAL
#else
#define LAB_THREAD_LOCAL thread_local
#endif
