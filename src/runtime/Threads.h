#pragma once
// ST_THREADS is 0 where the process has only its main thread (a browser build without
// SharedArrayBuffer): work meant for another thread then runs on the main one, at the same
// points of the frame.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ST_THREADS 0
#else
#define ST_THREADS 1
#endif
