// A font asset: one or more faces, the first the main one and the others fallbacks for characters it
// lacks (Chinese after Latin), rasterised on demand into one glyph atlas.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {

class Font {
public:
    // A rasterised character. Sizes are pixels; `left` and `top` place the bitmap's top-left corner
    // relative to the pen on the baseline, y up.
    struct Glyph {
        int face = -1;  // which face drew it; -1 when no face has the character (a blank advance)
        int atlasX = 0, atlasY = 0, width = 0, height = 0;
        float left = 0, top = 0;
        float advance = 0;
    };
    // Of the main face, in pixels; descent is negative.
    struct Metrics {
        float ascent = 0, descent = 0, lineGap = 0;
        float lineHeight() const { return ascent - descent + lineGap; }
    };

    Font();  // no faces: draws nothing (use FromFiles or the asset loader)
    ~Font();
    // Faces from TrueType files (.ttf, or the first font of a .ttc); nullptr (and logged) when the first
    // cannot be read. Fallbacks that cannot be read are left out (and logged).
    static std::shared_ptr<Font> FromFiles(const std::vector<std::filesystem::path>& files, std::string name);
    struct Face;
    // Faces already read (nullptr for one that could not be): nullptr when the first is missing.
    static std::shared_ptr<Font> FromFaces(std::vector<std::shared_ptr<const Face>> faces, std::string name);
    // The interface's usual font: "fonts/DejaVuSans.ttf" with the Chinese fallback; nullptr when missing.
    static std::shared_ptr<Font> Default();
    // Asset paths of the faces a single font file gets as fallbacks.
    static constexpr std::string_view kFallbackFaces[] = {"fonts/wqy-microhei.ttc"};

    const std::string& name() const { return name_; }
    // Every face, the fallbacks not yet read included (which reads them).
    size_t faceCount() const;
    // The faces read so far.
    size_t facesRead() const { return faces_.size(); }
    // The first face that has the character, or -1.
    int FaceFor(char32_t character) const;
    // The glyph at a pixel size (1..512), rasterised and placed in the atlas on first use.
    Glyph GetGlyph(char32_t character, int pixelSize);
    Metrics LineMetrics(int pixelSize) const;
    // Extra advance between two characters drawn by the same face, in pixels.
    float Kerning(char32_t left, char32_t right, int pixelSize) const;

    // A fallback face read only when a character is in none of the faces before it (the Chinese face is
    // megabytes that a Latin text never needs).
    void AddFallbackOnDemand(std::string assetPath);

    GlyphAtlas& atlas() { return atlas_; }
    // Counts the atlas clears of every font: glyph positions from before a clear are stale.
    static uint64_t ClearCount();

private:
    std::string name_;
    // Reads the next fallback face still waiting; false when none is left.
    bool ReadFallback() const;

    mutable std::vector<std::shared_ptr<const Face>> faces_;
    mutable std::vector<std::string> fallbacksOnDemand_;  // asset paths, in order
    std::unordered_map<uint64_t, Glyph> glyphs_;
    GlyphAtlas atlas_;
};

// A .ttf/.ttc/.otf file gives that face with the fallbacks of Font::kFallbackFaces; a .json file lists
// the faces itself: {"faces": ["fonts/a.ttf", "fonts/b.ttc"]}.
template <>
struct AssetLoader<Font> {
    static std::shared_ptr<Font> Load(const std::vector<uint8_t>& bytes, std::string_view assetPath);
};

}  // namespace engine
