/*
 * Turns font files into cached glyph bitmaps and metrics at a given pixel size, using
 * stb_truetype. Parsed faces are shared between fonts through one map of weak pointers, while each
 * font keeps its own ordered face list, glyph cache and atlas. A character goes to the first face
 * in that list that has it; when none does, queued fallback paths are read one at a time until one
 * fits. That search also runs from const methods, so asking for kerning or the face count can read
 * files and lengthen the list.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "stb_truetype.h"

namespace engine {

struct Font::Face {
    std::string path;
    std::vector<unsigned char> bytes;
    // Points into bytes, since stb_truetype keeps the data pointer and makes no copy, so bytes
    // must stay unchanged for as long as the face lives.
    stbtt_fontinfo info{};
};

namespace {

// One count for all fonts: GetGlyph raises it whenever a font empties its atlas, so a caller
// holding atlas positions can compare ClearCount and fetch its glyphs again.
uint64_t& Clears() {
    static uint64_t clears = 0;
    return clears;
}

// Faces are shared by every font that uses the same file or asset, known by `key` (where it is read from).
std::map<std::string, std::weak_ptr<const Font::Face>>& LoadedFaces() {
    // Weak pointers keep no face alive: it is freed with its last owner, and lock() in FindFace
    // then gives null, as for a key never loaded.
    static std::map<std::string, std::weak_ptr<const Font::Face>> loaded;
    return loaded;
}

std::shared_ptr<const Font::Face> FindFace(const std::string& key) {
    auto& loaded = LoadedFaces();
    if (auto it = loaded.find(key); it != loaded.end()) return it->second.lock();
    return nullptr;
}

std::shared_ptr<const Font::Face> MakeFace(const std::string& key, std::vector<unsigned char> bytes) {
    auto face = std::make_shared<Font::Face>();
    face->path = key;
    face->bytes = std::move(bytes);
    // stb_truetype gets no data length here, so empty data must not reach it. A negative offset
    // also means an unrecognised header; index 0 takes the first font of a collection.
    const int offset = face->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
        Log::Error("Font: " + key + " is not a TrueType font");
        return nullptr;
    }
    // Stored only once parsing has succeeded, so a file that failed is tried again on the next
    // request.
    LoadedFaces()[key] = face;
    return face;
}

std::shared_ptr<const Font::Face> LoadFace(const std::filesystem::path& file) {
    std::error_code error;
    // Different spellings of one path, such as a/../b.ttf and b.ttf, give the same key and so
    // share a face.
    const std::string key = std::filesystem::weakly_canonical(file, error).string();
    if (auto face = FindFace(key)) return face;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot read " + file.string());
        return nullptr;
    }
    return MakeFace(key, std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                    std::istreambuf_iterator<char>()));
}

// A face read through the assets; `bytes` when the caller has read them already.
std::shared_ptr<const Font::Face> LoadAssetFace(std::string_view assetPath,
                                                const std::vector<uint8_t>* bytes = nullptr) {
    const std::string key = Assets::Describe(assetPath);
    if (auto face = FindFace(key)) return face;
    if (bytes) return MakeFace(key, std::vector<unsigned char>(bytes->begin(), bytes->end()));
    auto read = Assets::ReadBytes(assetPath);
    if (!read) return nullptr;
    return MakeFace(key, std::move(*read));
}

float ScaleOf(const Font::Face& face, int pixelSize) {
    // Pixels per font unit, by em size: with 2048 units per em, 32 pixels give 1/64, so an advance
    // of 1024 units becomes 16 pixels.
    return stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

uint64_t Font::ClearCount() {
    return Clears();
}

std::shared_ptr<Font> Font::FromFiles(const std::vector<std::filesystem::path>& files, std::string name) {
    std::vector<std::shared_ptr<const Face>> faces;
    // A file that fails stays in the list as null, so FromFaces can tell a missing main face from
    // a missing later one.
    for (const auto& file : files) faces.push_back(LoadFace(file));
    return FromFaces(std::move(faces), std::move(name));
}

std::shared_ptr<Font> Font::FromFaces(std::vector<std::shared_ptr<const Face>> faces, std::string name) {
    if (faces.empty()) {
        Log::Error("Font: \"" + name + "\" names no face");
        return nullptr;
    }
    // The main face is required; later ones are optional. Faces A, null, B, A make a font of A and
    // B, in that order.
    if (!faces.front()) return nullptr;
    auto font = std::make_shared<Font>();
    font->name_ = std::move(name);
    for (auto& face : faces) {
        if (!face) continue;
        const bool repeated = std::any_of(font->faces_.begin(), font->faces_.end(),
                                          [&](const auto& other) { return other->path == face->path; });
        if (!repeated) font->faces_.push_back(std::move(face));
    }
    return font;
}

std::shared_ptr<Font> Font::Default() {
    return Assets::Load<Font>("fonts/DejaVuSans.ttf");
}

int Font::FaceFor(char32_t character) const {
    for (size_t i = 0;; ++i) {
        // ReadFallback returns true only after appending one face, so index i is valid again
        // below. With nothing left to read, the search ends at -1.
        if (i == faces_.size() && !ReadFallback()) return -1;
        if (stbtt_FindGlyphIndex(&faces_[i]->info, static_cast<int>(character)) != 0)
            return static_cast<int>(i);
    }
}

size_t Font::faceCount() const {
    while (ReadFallback()) {
    }
    return faces_.size();
}

void Font::AddFallbackOnDemand(std::string assetPath) {
    fallbacksOnDemand_.push_back(std::move(assetPath));
}

bool Font::ReadFallback() const {
    while (!fallbacksOnDemand_.empty()) {
        const std::string path = std::move(fallbacksOnDemand_.front());
        // Taken off the queue before loading, so a path that fails or repeats a face is not tried
        // again by this font.
        fallbacksOnDemand_.erase(fallbacksOnDemand_.begin());
        auto face = LoadAssetFace(path);
        if (!face) continue;
        const bool repeated = std::any_of(faces_.begin(), faces_.end(),
                                          [&](const auto& other) { return other->path == face->path; });
        if (repeated) continue;
        faces_.push_back(std::move(face));
        return true;
    }
    return false;
}

Font::Glyph Font::GetGlyph(char32_t character, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The clamp keeps the size within the low 16 bits, so character and size cannot collide: 65 at
    // 32 pixels gives 65 * 65536 + 32 = 4259872.
    const uint64_t key = (static_cast<uint64_t>(character) << 16) | static_cast<uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    Glyph glyph;
    // Must come before the empty check, because the search may itself load the first face.
    glyph.face = FaceFor(character);
    if (faces_.empty()) return glyph;
    // A character no face has takes the main face's missing-glyph box.
    const Face& face = *faces_[glyph.face >= 0 ? static_cast<size_t>(glyph.face) : 0];
    const int index = glyph.face >= 0 ? stbtt_FindGlyphIndex(&face.info, static_cast<int>(character)) : 0;
    const float scale = ScaleOf(face, pixelSize);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0, height = y1 - y0;
    // A glyph without an outline, such as a space, takes no atlas room and keeps just its advance.
    if (width > 0 && height > 0) {
        std::vector<unsigned char> bitmap(static_cast<size_t>(width) * static_cast<size_t>(height));
        stbtt_MakeGlyphBitmap(&face.info, bitmap.data(), width, height, width, scale, scale, index);
        auto slot = atlas_.Add(width, height, bitmap.data(), width);
        if (!slot) {
            // Full: start again with only what is asked from now on.
            Log::Info("Font: glyph atlas of \"" + name_ + "\" is full; it starts again");
            // Atlas and cache are emptied together, since cached glyphs hold positions in the old
            // atlas. The bitmap is already drawn, so it is simply added again.
            atlas_.Clear();
            glyphs_.clear();
            ++Clears();
            slot = atlas_.Add(width, height, bitmap.data(), width);
        }
        if (slot) {
            glyph.atlasX = slot->x;
            glyph.atlasY = slot->y;
            glyph.width = width;
            glyph.height = height;
            glyph.left = static_cast<float>(x0);
            // stb_truetype's box has y pointing down from the baseline, so y0 = -20 becomes a top
            // of 20 above it.
            glyph.top = static_cast<float>(-y0);
        }
    }
    glyphs_.emplace(key, glyph);
    return glyph;
}

Font::Metrics Font::LineMetrics(int pixelSize) const {
    if (faces_.empty()) return {};
    // Only the main face counts, so line height does not shift when a fallback is loaded.
    const Face& face = *faces_.front();
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
    const float scale = ScaleOf(face, std::clamp(pixelSize, 1, 512));
    return {static_cast<float>(ascent) * scale, static_cast<float>(descent) * scale,
            static_cast<float>(lineGap) * scale};
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    const int face = FaceFor(left);
    // Kerning tables belong to one face, so a pair split between two faces gets none.
    if (face < 0 || face != FaceFor(right)) return 0;
    const Face& f = *faces_[static_cast<size_t>(face)];
    if (!f.info.kern && !f.info.gpos) return 0;
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left), static_cast<int>(right))) *
           ScaleOf(f, std::clamp(pixelSize, 1, 512));
}

std::shared_ptr<Font> AssetLoader<Font>::Load(const std::vector<uint8_t>& bytes, std::string_view assetPath) {
    std::vector<std::shared_ptr<const Font::Face>> faces;
    std::vector<std::string> fallbacks;
    if (std::filesystem::path(assetPath).extension() == ".json") {
        // With exceptions off, malformed JSON gives a discarded value, which fails the is_object
        // check below.
        const auto document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (!document.is_object() || !document.contains("faces") || !document["faces"].is_array()) {
            Log::Error("Font: " + std::string(assetPath) + " must be {\"faces\": [paths]}");
            return nullptr;
        }
        for (const auto& face : document["faces"]) {
            if (!face.is_string()) {
                Log::Error("Font: " + std::string(assetPath) + ": each face is an asset path");
                return nullptr;
            }
            faces.push_back(LoadAssetFace(face.get<std::string>()));
            // Only the first face is fatal here; a later one that failed stays null and FromFaces
            // skips it.
            if (!faces.back() && faces.size() == 1) return nullptr;
        }
    } else {
        faces.push_back(LoadAssetFace(assetPath, &bytes));
        if (!faces.back()) return nullptr;
        // A font loaded straight from a face file gets these fallbacks, while a JSON font has just
        // the faces it lists. Only existence is checked now; the files are read when a character
        // needs them.
        for (std::string_view fallback : Font::kFallbackFaces) {
            if (Assets::Exists(fallback)) {
                fallbacks.emplace_back(fallback);
            } else {
                Log::Info("Font: fallback face " + std::string(fallback) + " is missing; " +
                          std::string(assetPath) + " goes without it");
            }
        }
    }
    auto font = Font::FromFaces(std::move(faces), std::string(assetPath));
    // Null when the JSON list was empty.
    if (font)
        for (std::string& fallback : fallbacks) font->AddFallbackOnDemand(std::move(fallback));
    return font;
}

}  // namespace engine
