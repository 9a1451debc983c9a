// The stb_vorbis declarations the clip loader uses; the decoder itself is compiled once, in StbVorbis.cpp.
#pragma once

// Clips are read into memory first and decoded from there, so neither stdio nor push-data is needed.
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#define STB_VORBIS_HEADER_ONLY 1
#include "stb_vorbis.h"
#undef STB_VORBIS_HEADER_ONLY
