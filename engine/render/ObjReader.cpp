/*
 * Turns OBJ text into an indexed triangle mesh in one pass, line by line. Number lines fill
 * separate lists of positions, normals and uvs, and a face line picks from what has been read so
 * far, so a face that names a later entry is refused. The small helpers judge single words and
 * directions, and the reader turns their refusals into an error that carries the line number. The
 * mesh grows in a local variable and moves into the result only at the end, so an error never
 * comes with half a mesh.
 */
#include "engine/render/ObjReader.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/FloatText.h"

namespace engine {
namespace {

// Splits a line at spaces and tabs.
std::vector<std::string_view> Words(std::string_view line) {
    // A run of separators yields no empty word: "v  1 2" gives "v", "1" and "2", and a blank line
    // gives an empty list. The words are views into the caller's text and must not outlive it.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A finite number that fits a float; the reason in `why` when the word is not one.
bool ParseFloat(std::string_view word, float& value, std::string& why) {
    const auto [end, ec] = FromChars(word.data(), word.data() + word.size(), value);
    if (ec == std::errc::result_out_of_range) {
        why = "\"" + std::string(word) + "\" is out of range";
        return false;
    }
    // The number has to use up the whole word: "1.5x" stops at the x and is refused instead of
    // passing as 1.5.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        why = "\"" + std::string(word) + "\" is not a number";
        return false;
    }
    return true;
}

// Unit length of a direction worked out in double, so that neither huge nor tiny components over- or
// underflow; nullopt for a zero direction.
std::optional<Vector3> Normalised(const glm::dvec3& direction) {
    // The squares inside the length are what a float cannot hold: 1e-30 squared is 1e-60, zero in
    // a float but not in a double. The negated comparison below also turns away a NaN length.
    const double length = glm::length(direction);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    return Vector3(direction / length);
}

// An OBJ index (1-based, or negative counting back from the last one read) to a 0-based one.
bool ResolveIndex(std::string_view word, size_t count, int& index) {
    long long raw = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), raw);
    if (ec != std::errc() || end != word.data() + word.size() || raw == 0) return false;
    // With 8 entries read, "1" gives 0, "8" gives 7 and "-1" gives 8 - 1 = 7, while "9" and "-9"
    // fall outside and are refused. The caller's index is written only on success.
    const long long resolved = raw > 0 ? raw - 1 : static_cast<long long>(count) + raw;
    if (resolved < 0 || resolved >= static_cast<long long>(count)) return false;
    index = static_cast<int>(resolved);
    return true;
}

// One corner of a face as 0-based indices, where -1 marks a part that the file left out. Two
// corners have equal keys only when all three indices agree.
struct Corner {
    int position = -1;
    int uv = -1;
    int normal = -1;
    auto Key() const { return std::make_tuple(position, uv, normal); }
};

}  // namespace

ObjReadResult ReadObj(std::string_view text) {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    MeshData mesh;
    std::map<std::tuple<int, int, int>, uint32_t> shared;  // one vertex per distinct corner
    std::vector<Corner> face;
    ObjReadResult result;

    size_t lineNumber = 0;
    size_t cursor = 0;
    // The cursor moves one past each line's end, so it reaches size + 1 after a last line without
    // a newline, and that line is still read. A text that ends in a newline gives one more, empty
    // line, which is skipped.
    while (cursor <= text.size()) {
        size_t end = text.find('\n', cursor);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(cursor, end - cursor);
        cursor = end + 1;
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // With Windows line ends the carriage return would otherwise stick to the last word, and
        // "1.0" followed by it would no longer parse as a number.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        const std::string_view kind = words[0];
        auto fail = [&](const std::string& what) {
            result.error = "line " + std::to_string(lineNumber) + ": " + what;
            return result;
        };

        if (kind == "v" || kind == "vn" || kind == "vt") {
            // Only the numbers needed are read; further ones on the line, such as a third texture
            // coordinate, are ignored.
            const size_t needed = kind == "vt" ? 2 : 3;
            if (words.size() < needed + 1)
                return fail("\"" + std::string(kind) + "\" needs " + std::to_string(needed) + " numbers");
            float value[3] = {0, 0, 0};
            std::string why;
            for (size_t i = 0; i < needed; ++i) {
                if (!ParseFloat(words[i + 1], value[i], why)) return fail(why);
            }
            if (kind == "v") {
                positions.emplace_back(value[0], value[1], value[2]);
            } else if (kind == "vn") {
                const std::optional<Vector3> n = Normalised(glm::dvec3(value[0], value[1], value[2]));
                if (!n) return fail("a zero-length normal");
                normals.push_back(*n);
            } else {
                uvs.emplace_back(value[0], value[1]);
            }
        } else if (kind == "f") {
            if (words.size() < 4) return fail("a face needs at least three corners");
            face.clear();
            for (size_t i = 1; i < words.size(); ++i) {
                // v, v/vt, v//vn or v/vt/vn
                const std::string_view word = words[i];
                const size_t slash1 = word.find('/');
                // For "5/3/2" the slashes are at 1 and 3; for "5//2" they are at 1 and 2, which
                // leaves an empty uv part and keeps the corner's uv at -1. Without a first slash
                // there is no second, and the whole word is the position.
                const size_t slash2 = slash1 == std::string_view::npos ? slash1 : word.find('/', slash1 + 1);
                Corner corner;
                const std::string_view p = word.substr(0, slash1);
                if (!ResolveIndex(p, positions.size(), corner.position))
                    return fail("position index \"" + std::string(p) + "\" is out of range");
                if (slash1 != std::string_view::npos) {
                    const std::string_view t =
                        word.substr(slash1 + 1, slash2 == std::string_view::npos ? std::string_view::npos
                                                                                 : slash2 - slash1 - 1);
                    if (!t.empty() && !ResolveIndex(t, uvs.size(), corner.uv))
                        return fail("uv index \"" + std::string(t) + "\" is out of range");
                }
                if (slash2 != std::string_view::npos) {
                    const std::string_view n = word.substr(slash2 + 1);
                    // Unlike the uv, the normal may not be empty once its slash is there: "5/3/"
                    // is refused.
                    if (!ResolveIndex(n, normals.size(), corner.normal))
                        return fail("normal index \"" + std::string(n) + "\" is out of range");
                }
                face.push_back(corner);
            }
            // The face's own normal, for corners that name none.
            glm::dvec3 area(0);
            // Each cross product is twice the area of one fan triangle, pointing along its normal.
            // Their sum gives the direction of the whole polygon, so a fan triangle with no area
            // adds nothing and does no harm. Measuring from the first corner keeps the result
            // independent of where the face lies.
            const glm::dvec3 origin(positions[face[0].position]);
            for (size_t i = 1; i + 1 < face.size(); ++i) {
                area += glm::cross(glm::dvec3(positions[face[i].position]) - origin,
                                   glm::dvec3(positions[face[i + 1].position]) - origin);
            }
            // A face whose corners all lie on one line has no direction of its own; it gets
            // straight up, so that its vertices still have a unit normal.
            const Vector3 flat = Normalised(area).value_or(Vector3(0, 1, 0));
            std::vector<uint32_t> corners;
            corners.reserve(face.size());
            for (const Corner& corner : face) {
                auto key = corner.Key();
                if (corner.normal < 0) std::get<2>(key) = -1;
                // Only corners that name a normal are shared between faces. One without takes this
                // face's flat normal, so reusing its vertex in a neighbour would give that face
                // the wrong shading.
                auto found = corner.normal >= 0 ? shared.find(key) : shared.end();
                if (found != shared.end()) {
                    corners.push_back(found->second);
                    continue;
                }
                const auto index = static_cast<uint32_t>(mesh.vertices.size());
                mesh.vertices.push_back({positions[corner.position],
                                         corner.normal >= 0 ? normals[corner.normal] : flat,
                                         corner.uv >= 0 ? uvs[corner.uv] : Vector2(0)});
                if (corner.normal >= 0) shared.emplace(key, index);
                corners.push_back(index);
            }
            // A quad with corners 0, 1, 2, 3 becomes (0, 1, 2) and (0, 2, 3); n corners give n - 2
            // triangles, all in the file's winding.
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                mesh.indices.insert(mesh.indices.end(), {corners[0], corners[i], corners[i + 1]});
            }
        }
        // Other statements (o, g, s, mtllib, usemtl, l, p) do not change the shape and are skipped.
    }
    // Text with points but no face counts as broken too; this error has no line number, since it
    // concerns the whole text.
    if (mesh.indices.empty()) {
        result.error = "no faces";
        return result;
    }
    result.mesh = std::move(mesh);
    return result;
}

}  // namespace engine
