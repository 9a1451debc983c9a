/* Stand-in for bionic's <spawn.h>: posix_spawn and its helpers came to Android with API level 28, so below
 * that level nothing is declared; from 28 on, the C library's own header. */
#pragma once

#if __ANDROID_API__ >= 28
#include_next <spawn.h>
#endif
