// Picture files made in memory for tests: PNGs of every layout through libpng, JPEGs through
// libjpeg-turbo, and the bare start of a PNG whose header claims any size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace testsupport {

enum class PngLayout { Rgba8, Rgb8, Grey8, Grey1, GreyAlpha16, Palette4, Rgb16Interlaced };

// The PNG of width x height RGBA pixels (rows from the top) in the given layout. Grey layouts take the
// red channel; Rgb layouts drop alpha; Palette4 keeps up to 16 distinct colours, with their alpha (empty
// bytes for more).
std::vector<uint8_t> PngBytes(std::span<const uint8_t> rgba, int width, int height, PngLayout layout);

// Colour from RGB, grey from RGB, or CMYK (stored as YCCK) from four channels taken as C, M, Y, K in
// the inverted Adobe form.
enum class JpegKind { Colour, Grey, Cmyk };

// The JPEG of width x height four-channel pixels (alpha is dropped from RGBA), baseline or progressive.
std::vector<uint8_t> JpegBytes(std::span<const uint8_t> pixels, int width, int height,
                               JpegKind kind = JpegKind::Colour, bool progressive = false, int quality = 95);

// A PNG signature, a well-formed header of the given size and the start of its pixel data, cut off
// there: a decoder that trusts the header before checking it allocates the whole picture.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height);

}  // namespace testsupport
