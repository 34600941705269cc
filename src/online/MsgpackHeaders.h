#pragma once
// msgpack-c's C++ API without Boost (its optional adaptors are not used here).
#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>
