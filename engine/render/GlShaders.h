// The GLSL ES 3.00 sources of the GL backend's programs: lit and unlit meshes, the shadow depth pass,
// camera-facing sprites, and the full-screen gradient used for the sky and the transition covers.
#pragma once

#include <string>

namespace engine::glsl {

// Meshes are drawn instanced: each instance brings its model matrix and normal matrix as attributes.
// With DEPTH_ONLY defined it is the shadow pass's: the position seen from the light and nothing else.
inline constexpr const char* kMeshVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
#ifdef DEPTH_ONLY
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
#else
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(aNormalMatrix * aNormal);
    vUv = aUv;
    vShadow = uLightViewProjection * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
#endif
)";

// The mesh vertex shader of the colour pass, or of the shadow pass when `depthOnly`.
inline std::string MeshVertex(bool depthOnly) {
    return std::string("#version 300 es\n") + (depthOnly ? "#define DEPTH_ONLY\n" : "") + kMeshVertexBody;
}

// The mesh fragment shader, after its "#version" line and the defines of the parts its material uses:
// LIT (else the plain colour), TEXTURED (else no picture), SHADOWED (the sun's shadow map) and MIRROR (a
// polished metal face's frame and glints). Each set is a program of its own, so no fragment pays for a
// part its material does not use.
inline constexpr const char* kMeshFragmentBody = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uTiling;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform vec3 uEye;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uMetallic;
uniform float uGlossiness;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
out vec4 fragColor;

// Four depth-compared taps half a texel around the point, each filtered over its 2 x 2 texels by the
// sampler: a soft edge three texels wide.
float Sunlight() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float depth = p.z - 0.0008;
    float d = 0.5 * uShadowTexel;
    float sum = texture(uShadowMap, vec3(p.x - d, p.y - d, depth));
    sum += texture(uShadowMap, vec3(p.x + d, p.y - d, depth));
    sum += texture(uShadowMap, vec3(p.x - d, p.y + d, depth));
    sum += texture(uShadowMap, vec3(p.x + d, p.y + d, depth));
    return sum * 0.25;
}

// What a shiny surface mirrors: the sky above the horizon, a bright horizon band, darker ground below.
vec3 Environment(vec3 direction) {
    vec3 horizon = mix(uSkyBottom, vec3(1.0), 0.55);
    vec3 ground = uSkyBottom * 0.45 + uAmbient * 0.25;
    bool up = direction.y >= 0.0;
    return mix(horizon, up ? uSkyTop : ground, pow(abs(direction.y), up ? 0.6 : 0.35));
}

void main() {
#ifdef TEXTURED
    vec4 base = uColor * texture(uTexture, vUv * uTiling);
#else
    vec4 base = uColor;
#endif
#ifndef LIT
    fragColor = base;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    vec3 l = -uLightDirection;
    float diffuse = max(dot(n, l), 0.0);
#ifdef SHADOWED
    float sun = mix(1.0 - uShadowStrength, 1.0, Sunlight());
#else
    float sun = 1.0;
#endif
    float metal = clamp(uMetallic, 0.0, 1.0);
    float gloss = clamp(uGlossiness, 0.0, 1.0);

    // Sky light from above, bounced light from below.
    vec3 ambient = uAmbient * (0.8 + 0.35 * n.y);
    vec3 albedo = base.rgb * (1.0 - 0.85 * metal);
    vec3 color = albedo * (ambient + uLightColor * diffuse * sun);

    vec3 f0 = mix(vec3(0.04), base.rgb, metal);
    float facing = max(dot(n, v), 0.0);
    float rim = 1.0 - facing;
    float rim2 = rim * rim;
    vec3 fresnel = f0 + (vec3(1.0) - f0) * (rim2 * rim2 * rim);
    float shininess = exp2(3.0 + gloss * 9.0);
    vec3 h = normalize(l + v);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0 * diffuse;
    color += fresnel * uLightColor * highlight * sun * (0.25 + 0.75 * gloss);
    color += fresnel * Environment(reflect(-v, n)) * gloss * (0.35 + 0.65 * metal);

    // A polished metal face also gets a bright frame along its edges and two soft diagonal glints, so a
    // flat mirror reads as glass even where all it reflects is the floor.
#ifdef MIRROR
    float mirror = metal * gloss;
    {
        vec2 edge = min(vUv, 1.0 - vUv);
        float frame = 1.0 - smoothstep(0.0, 0.06, min(edge.x, edge.y));
        float diagonal = fract((vUv.x + vUv.y) * 0.5);
        float glint = smoothstep(0.16, 0.2, diagonal) * (1.0 - smoothstep(0.28, 0.32, diagonal)) +
                      0.6 * smoothstep(0.36, 0.38, diagonal) * (1.0 - smoothstep(0.41, 0.43, diagonal));
        color += mirror * (vec3(0.55) * frame + vec3(0.22) * glint) * (0.6 + 0.4 * sun);
    }
#endif
    fragColor = vec4(color, base.a);
#endif
}
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

inline constexpr const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uSoftDot;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uSoftDot == 1) {
        float d = length(vUv - vec2(0.5)) * 2.0;
        texel = vec4(1.0, 1.0, 1.0, clamp(1.0 - d * d, 0.0, 1.0));
    }
    fragColor = vColor * texel;
}
)";

// Three vertices covering the viewport at the far plane, so that drawn after the opaque meshes with the
// depth test on the sky fills only what they left; the colour runs from uBottom to uTop over the
// viewport's height.
inline constexpr const char* kGradientVertex = R"(#version 300 es
out float vHeight;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = corner.y;
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

inline constexpr const char* kGradientFragment = R"(#version 300 es
precision mediump float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() { fragColor = mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)); }
)";

}  // namespace engine::glsl
