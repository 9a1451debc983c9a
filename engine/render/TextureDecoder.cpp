#include "engine/render/TextureDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "engine/core/DecodedMemory.h"

namespace engine {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Ancillary chunks (text, colour profiles) may not inflate a picture's memory beyond this.
constexpr png_alloc_size_t kPngChunkMemory = 8u << 20;
constexpr png_uint_32 kPngChunkCache = 128;
// A progressive JPEG keeps every coefficient of the picture: 6 bytes a pixel at most within the budget.
constexpr long kJpegMemory = 160l << 20;
// Progressive JPEGs of a few hundred bytes can hold thousands of scans, each a pass over the picture.
constexpr int kJpegMaxScans = 500;

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// The refusal for a picture of this size, or empty text when it fits the budget.
std::string CheckBudget(uint64_t width, uint64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width == 0 || height == 0) return "it has no pixels (" + size + ")";
    if (width > PictureBudget::kMaxSide || height > PictureBudget::kMaxSide ||
        width * height > static_cast<uint64_t>(PictureBudget::kMaxPixels))
        return "it is " + size + ", over the budget of " + std::to_string(PictureBudget::kMaxPixels) +
               " pixels and " + std::to_string(PictureBudget::kMaxSide) + " a side";
    // The game's decoded sounds and pictures share one budget: this picture's pixels must fit what is left.
    const uint64_t bytes = width * height * 4;
    if (!DecodedMemory::Fits(bytes))
        return "it is " + size + " (" + DecodedMemory::Megabytes(bytes) +
               " decoded), more than is left of the " + DecodedMemory::Megabytes(DecodedMemory::Budget()) +
               " budget for the game's decoded sounds and pictures (" +
               DecodedMemory::Megabytes(DecodedMemory::InUse()) + " in use)";
    return {};
}

// Sizes the output for width x height RGBA pixels; false when memory runs out.
bool Allocate(DecodedPicture& out, uint32_t width, uint32_t height) {
    try {
        out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

void Fail(DecodedPicture& out, std::string why) {
    out.width = 0;
    out.height = 0;
    out.rgba.clear();
    out.rgba.shrink_to_fit();
    out.error = std::move(why);
}

// ---- PNG ----

uint32_t ReadBe32(std::span<const uint8_t> bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

// What libpng's callbacks share with the reader. The C++ objects it fills live outside the function that
// libpng may leave by longjmp, so none of them is left half-built.
struct PngReader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    char message[256] = "";
    DecodedPicture* out = nullptr;
    std::vector<png_bytep> rows;
};

void PngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->bytes.size() - reader->at) png_error(png, "the file ends early");
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
}

// Every libpng call that may fail happens in here; a failure comes back through setjmp with the reason
// in reader.message.
bool ReadPng(png_structp png, png_infop info, PngReader& reader) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &reader, PngRead);
    png_set_user_limits(png, PictureBudget::kMaxSide, PictureBudget::kMaxSide);
    png_set_chunk_malloc_max(png, kPngChunkMemory);
    png_set_chunk_cache_max(png, kPngChunkCache);
    // Only the pixels matter: every ancillary chunk but transparency (text, colour profiles, gamma) is
    // skipped unread, so none of them can ask for memory.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (const std::string refusal = CheckBudget(width, height); !refusal.empty()) {
        std::snprintf(reader.message, sizeof reader.message, "%s", refusal.c_str());
        return false;
    }
    // Any layout to 8-bit RGBA: palettes and low bit depths expanded, transparency as alpha, grey to
    // colour, 16 bits cut to 8, opaque alpha added where there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
        png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        std::snprintf(reader.message, sizeof reader.message, "its pixel layout cannot be read as RGBA");
        return false;
    }
    if (!Allocate(*reader.out, width, height)) {
        std::snprintf(reader.message, sizeof reader.message, "out of memory");
        return false;
    }
    try {
        reader.rows.resize(height);
    } catch (const std::bad_alloc&) {
        std::snprintf(reader.message, sizeof reader.message, "out of memory");
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y)
        reader.rows[y] = reader.out->rgba.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, reader.rows.data());
    png_read_end(png, nullptr);
    return true;
}

void DecodePng(std::span<const uint8_t> bytes, DecodedPicture& out) {
    // The size sits at a fixed place in the first chunk: a picture over the budget is named as such
    // before libpng sees it.
    static constexpr uint8_t kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 8, kIhdr, sizeof kIhdr) == 0) {
        if (std::string refusal = CheckBudget(ReadBe32(bytes, 16), ReadBe32(bytes, 20)); !refusal.empty())
            return Fail(out, std::move(refusal));
    }

    // Every chunk must fit in the file: libpng only warns about a length it cannot allow, and then
    // allocates it.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = ReadBe32(bytes, at);
        if (length > bytes.size() - at - 12)
            return Fail(out, "a damaged or unsupported PNG: a chunk runs past the end of the file");
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) break;
        at += 12 + static_cast<size_t>(length);
    }

    PngReader reader;
    reader.bytes = bytes;
    reader.out = &out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        return Fail(out, "the PNG decoder cannot start (out of memory)");
    }
    const bool read = ReadPng(png, info, reader);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return Fail(out, std::string("a damaged or unsupported PNG: ") + reader.message);
}

// ---- JPEG ----

// What libjpeg's callbacks share with the reader; as for PNG, everything that outlives a longjmp is here.
struct JpegReader {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = "";
    char warning[JMSG_LENGTH_MAX] = "";
    int warnings = 0;
    DecodedPicture* out = nullptr;
};

JpegReader& ReaderOf(j_common_ptr cinfo) {
    return *static_cast<JpegReader*>(cinfo->client_data);
}

// Replaces libjpeg's exit(): the reason is kept and the decode is abandoned.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    JpegReader& reader = ReaderOf(cinfo);
    (*cinfo->err->format_message)(cinfo, reader.message);
    std::longjmp(reader.jump, 1);
}

// Level -1 is damaged data the decoder would paper over; the first such message is kept.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    JpegReader& reader = ReaderOf(cinfo);
    if (level >= 0) return;
    if (reader.warnings++ == 0) (*cinfo->err->format_message)(cinfo, reader.warning);
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number <= kJpegMaxScans) return;
    JpegReader& reader = ReaderOf(cinfo);
    std::snprintf(reader.message, sizeof reader.message, "more than %d progressive scans", kJpegMaxScans);
    std::longjmp(reader.jump, 1);
}

// CMYK as JPEG files store it (inverted, the Adobe way): each colour is its channel scaled by black.
void CmykToRgba(uint8_t* row, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, row += 4) {
        const unsigned k = row[3];
        for (int c = 0; c < 3; ++c) row[c] = static_cast<uint8_t>((row[c] * k + 127) / 255);
        row[3] = 255;
    }
}

// Every libjpeg call that may fail happens in here; a failure comes back through setjmp with the reason
// in reader.message. The caller destroys the decompressor on every path.
bool ReadJpeg(JpegReader& reader, std::span<const uint8_t> bytes) {
    if (setjmp(reader.jump)) return false;
    jpeg_create_decompress(&reader.cinfo);
    reader.progress.progress_monitor = JpegProgress;
    reader.cinfo.progress = &reader.progress;
    reader.cinfo.mem->max_memory_to_use = kJpegMemory;
    jpeg_mem_src(&reader.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&reader.cinfo, TRUE);

    if (const std::string refusal = CheckBudget(reader.cinfo.image_width, reader.cinfo.image_height);
        !refusal.empty()) {
        std::snprintf(reader.message, sizeof reader.message, "%s", refusal.c_str());
        return false;
    }
    // Colour and grey pictures come out as RGBA; CMYK (and YCCK) ones as CMYK, made RGBA row by row.
    const bool cmyk = reader.cinfo.jpeg_color_space == JCS_CMYK || reader.cinfo.jpeg_color_space == JCS_YCCK;
    reader.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&reader.cinfo);
    if (reader.cinfo.output_width != reader.cinfo.image_width ||
        reader.cinfo.output_height != reader.cinfo.image_height || reader.cinfo.output_components != 4) {
        std::snprintf(reader.message, sizeof reader.message, "its pixel layout cannot be read as RGBA");
        return false;
    }
    if (!Allocate(*reader.out, reader.cinfo.output_width, reader.cinfo.output_height)) {
        std::snprintf(reader.message, sizeof reader.message, "out of memory");
        return false;
    }
    while (reader.cinfo.output_scanline < reader.cinfo.output_height) {
        JSAMPROW row = reader.out->rgba.data() +
                       static_cast<size_t>(reader.cinfo.output_scanline) * reader.cinfo.output_width * 4;
        if (jpeg_read_scanlines(&reader.cinfo, &row, 1) != 1) {
            std::snprintf(reader.message, sizeof reader.message, "the decoder stopped early");
            return false;
        }
        if (cmyk) CmykToRgba(row, reader.cinfo.output_width);
    }
    jpeg_finish_decompress(&reader.cinfo);
    return true;
}

void DecodeJpeg(std::span<const uint8_t> bytes, DecodedPicture& out) {
    JpegReader reader;
    reader.out = &out;
    reader.cinfo.err = jpeg_std_error(&reader.errors);
    reader.errors.error_exit = JpegErrorExit;
    reader.errors.emit_message = JpegEmitMessage;
    reader.errors.output_message = JpegOutputMessage;
    reader.cinfo.client_data = &reader;
    const bool read = ReadJpeg(reader, bytes);
    jpeg_destroy_decompress(&reader.cinfo);
    if (!read) return Fail(out, std::string("a damaged or unsupported JPEG: ") + reader.message);
    // Missing or corrupt data is filled in by the decoder; such a picture is not what was meant.
    if (reader.warnings > 0) return Fail(out, std::string("a damaged JPEG: ") + reader.warning);
}

}  // namespace

DecodedPicture DecodePicture(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kJpegStart[3] = {0xff, 0xd8, 0xff};
    DecodedPicture out;
    if (bytes.empty())
        Fail(out, "it is empty");
    else if (StartsWith(bytes, kPngSignature))
        DecodePng(bytes, out);
    else if (StartsWith(bytes, kJpegStart))
        DecodeJpeg(bytes, out);
    else
        Fail(out, "it is not a PNG or JPEG picture");
    return out;
}

}  // namespace engine
