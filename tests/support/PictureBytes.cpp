/*
 * Pixels are encoded into complete files held in byte vectors, with no state kept between calls. A
 * PNG goes through three steps: each pixel becomes samples of the chosen layout, the samples are
 * packed into row bytes, and libpng writes the rows through a callback that appends to the result.
 * A JPEG takes its four-byte pixels straight from the caller, and libjpeg-turbo converts the
 * colours. The truncated PNG is put together by hand, chunk by chunk, with zlib supplying the
 * checksum and the compression.
 */
#include "tests/support/PictureBytes.h"

#include <algorithm>
#include <cstdio>

#include <png.h>
#include <zlib.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace testsupport {
namespace {

// libpng calls this for each piece of output. The io pointer is the vector that WriteRows()
// registered.
void Append(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// PNG stores numbers with the highest byte first: 0x01020304 is written as 01 02 03 04.
void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers the kind and the data. `kind` must
// have at least four characters, of which the first four are used.
void PutChunk(std::vector<uint8_t>& out, const char* kind, const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(kind, kind + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// libpng's writer, alone in a function so that its longjmp leaves nothing half-made behind.
bool WriteRows(std::vector<uint8_t>& bytes, std::vector<std::vector<uint8_t>>& rows, int width, int height,
               int depth, int colourType, bool interlaced, const std::vector<std::vector<uint8_t>>& palette) {
    // The vectors are all built before setjmp(), so a jump out of libpng passes over no
    // destructor. Colours and alphas are split because PNG keeps palette transparency in a chunk
    // of its own, tRNS.
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (const auto& entry : palette) {
        colours.push_back({entry[0], entry[1], entry[2]});
        alphas.push_back(entry[3]);
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in the libpng calls below jumps back to here with a nonzero value. `bytes` may then
    // hold part of a file, which PngBytes() throws away.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, Append, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
                 colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Only Palette4 fills the palette. Both chunks must be set before png_write_info(), which
    // writes them ahead of the pixel data.
    if (!colours.empty()) {
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    // Given all rows at once, libpng goes through the passes of an interlaced picture by itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// `rgba` must hold width x height x 4 bytes. An empty result means too many colours for Palette4
// or an error from libpng.
std::vector<uint8_t> PngBytes(std::span<const uint8_t> rgba, int width, int height, PngLayout layout) {
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int depth = 8;
    int channels = 4;
    switch (layout) {
        case PngLayout::Rgba8:
            break;
        case PngLayout::Rgb8:
            colourType = PNG_COLOR_TYPE_RGB, channels = 3;
            break;
        case PngLayout::Grey8:
            colourType = PNG_COLOR_TYPE_GRAY, channels = 1;
            break;
        case PngLayout::Grey1:
            colourType = PNG_COLOR_TYPE_GRAY, channels = 1, depth = 1;
            break;
        case PngLayout::GreyAlpha16:
            colourType = PNG_COLOR_TYPE_GRAY_ALPHA, channels = 2, depth = 16;
            break;
        case PngLayout::Palette4:
            colourType = PNG_COLOR_TYPE_PALETTE, channels = 1, depth = 4;
            break;
        case PngLayout::Rgb16Interlaced:
            colourType = PNG_COLOR_TYPE_RGB, channels = 3, depth = 16;
            break;
    }

    // The samples of each row, one value per channel, before packing into bytes.
    std::vector<std::vector<uint8_t>> palette;  // RGBA entries
    std::vector<std::vector<uint16_t>> samples(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // In a picture 10 wide, the pixel at x 3, y 2 starts at byte (2 * 10 + 3) * 4 = 92.
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            auto& row = samples[static_cast<size_t>(y)];
            switch (layout) {
                case PngLayout::Rgba8:
                    row.insert(row.end(), {p[0], p[1], p[2], p[3]});
                    break;
                case PngLayout::Rgb8:
                    row.insert(row.end(), {p[0], p[1], p[2]});
                    break;
                case PngLayout::Rgb16Interlaced:
                    // Multiplying by 257 puts the same byte in both halves, which maps the 8-bit
                    // range exactly onto 16 bits: 128 becomes 0x8080 and 255 becomes 65535.
                    row.insert(row.end(),
                               {static_cast<uint16_t>(p[0] * 257), static_cast<uint16_t>(p[1] * 257),
                                static_cast<uint16_t>(p[2] * 257)});
                    break;
                case PngLayout::Grey8:
                    row.push_back(p[0]);
                    break;
                case PngLayout::Grey1:
                    // 127 becomes black and 128 white.
                    row.push_back(p[0] >= 128 ? 1 : 0);
                    break;
                case PngLayout::GreyAlpha16:
                    row.insert(row.end(),
                               {static_cast<uint16_t>(p[0] * 257), static_cast<uint16_t>(p[3] * 257)});
                    break;
                case PngLayout::Palette4: {
                    const std::vector<uint8_t> entry(p, p + 4);
                    // Alpha is part of the comparison, so one colour with two alphas takes two
                    // entries. Indices follow the order of first appearance.
                    auto found = std::find(palette.begin(), palette.end(), entry);
                    if (found == palette.end()) {
                        // Four bits can address only the indices 0 to 15.
                        if (palette.size() == 16) return {};  // more than 16 colours
                        // Inserting may move the palette's storage, so `found` is taken anew from
                        // insert().
                        found = palette.insert(palette.end(), entry);
                    }
                    row.push_back(static_cast<uint16_t>(found - palette.begin()));
                    break;
                }
            }
        }
    }
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto& out = rows[static_cast<size_t>(y)];
        // Rounds up to whole bytes: 10 pixels at 1 bit need (10 + 7) / 8 = 2. The zero fill is
        // needed because small samples are ORed in below, and it also pads the last byte.
        out.assign((static_cast<size_t>(width) * channels * depth + 7) / 8, 0);
        const auto& in = samples[static_cast<size_t>(y)];
        for (size_t i = 0; i < in.size(); ++i) {
            if (depth == 16) {
                // PNG wants the high byte of a 16-bit sample first.
                out[i * 2] = static_cast<uint8_t>(in[i] >> 8);
                out[i * 2 + 1] = static_cast<uint8_t>(in[i]);
            } else if (depth == 8) {
                out[i] = static_cast<uint8_t>(in[i]);
            } else {
                const size_t bit = i * static_cast<size_t>(depth);
                // The leftmost sample takes the highest bits. At depth 4, sample 0 shifts by 4 and
                // sample 1 by 0; at depth 1, sample 10 lands in byte 1 with a shift of 8 - 1 - 2 =
                // 5.
                out[bit / 8] |= static_cast<uint8_t>(in[i] << (8 - depth - bit % 8));
            }
        }
    }

    std::vector<uint8_t> bytes;
    if (!WriteRows(bytes, rows, width, height, depth, colourType, layout == PngLayout::Rgb16Interlaced,
                   palette))
        return {};
    return bytes;
}

// `pixels` must hold four bytes a pixel for every kind, Grey included. With the standard error
// handler set here, a fatal libjpeg error ends the program instead of returning.
std::vector<uint8_t> JpegBytes(std::span<const uint8_t> pixels, int width, int height, JpegKind kind,
                               bool progressive, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, the library allocates the memory itself and enlarges it as
    // needed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = kind == JpegKind::Cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    // The defaults are derived from in_color_space, so that must be set first, and the calls below
    // must come after or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    if (kind == JpegKind::Grey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    if (kind == JpegKind::Cmyk) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The scan script depends on the number of components and the stored colour space, so this
    // follows jpeg_set_colorspace().
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines() advances next_scanline, which both ends the loop and selects the row.
    // The cast only satisfies its parameter type; the pixels are not changed.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&pixels[static_cast<size_t>(cinfo.next_scanline) * width * 4]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Buffer and size are final only after jpeg_finish_compress(). Destroying the compressor does
    // not release this buffer, hence the separate free().
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

// The pixel data does not grow with the claimed size: the row has one filter byte and at most 1024
// pixels, so a width of 100000 still needs only 4097 bytes before compression.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, width);
    PutBe32(header, height);
    // After the size come 8 bits a channel, RGBA, and zeros for the compression method, the filter
    // method and no interlacing, 13 bytes in all.
    header.insert(header.end(), {8, PNG_COLOR_TYPE_RGB_ALPHA, 0, 0, 0});
    PutChunk(out, "IHDR", header);
    // The first row, deflated, and no more.
    std::vector<uint8_t> row(1 + std::min<size_t>(width, 1024) * 4, 0);
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(row.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, row.data(), static_cast<uLong>(row.size()));
    // A zlib stream ends with a four-byte checksum. Dropping it leaves the stream unfinished,
    // while the chunk around it still has a correct length and CRC. No IEND chunk follows.
    packed.resize(packedSize - 4);  // without the stream's end
    PutChunk(out, "IDAT", packed);
    return out;
}

}  // namespace testsupport
