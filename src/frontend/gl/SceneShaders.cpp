#include "frontend/gl/SceneShaders.hpp"

namespace frontend {

// The lighting is worked out per corner: the meshes are low-poly (a box's face has one normal, a sphere's
// facets are small on the screen), and a software renderer pays for every instruction of the fragment
// program on every pixel. What each corner hands on: the base colour, the light falling on it (hemisphere
// ambient plus the sun, or 1 for what glows), the rim light added over it, and for the facades the dimmer
// light the dark windows' glass takes. The fog stays per pixel: a long road's corners lie far apart.
namespace {
const char* const kLighting = R"(
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uCamPos;
uniform float uAmbient;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
out vec3 vRimLight;
out vec3 vGlassLight;
out float vRoof;
flat out int vMode;
flat out vec4 vParams;
// Hemisphere ambient (sky above, the street's bounce below) plus the sun, and a rim light on characters.
void Light(vec3 world, vec3 normal, bool rimmed, float glow) {
    vec3 n = normalize(normal);
    float diff = max(dot(n, uSunDir), 0.0);
    vec3 ground = uSkyHorizon * 0.35 + vec3(0.06, 0.05, 0.03);
    vec3 ambient = mix(ground, mix(uSkyHorizon, uSkyTop, 0.6), n.y * 0.5 + 0.5) * uAmbient * 1.15;
    // The city's own glow (street lights, windows) keeps the night from going black.
    ambient = max(ambient, vec3(0.17, 0.18, 0.24));
    vec3 direct = uSunColor * diff * (1.1 - 0.6 * uAmbient);
    vGlassLight = ambient + 0.7 * direct;
    vec3 rim = vec3(0.0);
    if (rimmed) {  // characters only: never a building
        float edge = 1.0 - max(dot(n, normalize(uCamPos - world)), 0.0);
        rim = edge * edge * sqrt(edge) * 0.5 * mix(uSkyHorizon, uSunColor, 0.5);  // edge to the power 2.5, without pow
    }
    // A model's lamps and lights are their own colour.
    vLight = mix(ambient + direct, vec3(1.0), glow);
    vRimLight = rim * (1.0 - glow);
}
)";

const std::string kLitVsSource = std::string(R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
layout(location = 9) in vec4 aColor;
)") + kLighting + R"(
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vMode = int(floor(iParams.x + 0.01));
    vParams = iParams;
    vec2 uv = aUv;
    vRoof = 0.0;
    if (vMode == 1) uv = aUv * iParams.y + iParams.zw;
    else if (vMode == 6) {
        vec2 r = iParams.z > 0.5 ? vec2(aUv.y, aUv.x) : aUv;
        uv = vec2(r.x * iParams.y, r.y * iParams.w);
    } else if (vMode == 2) {
        float tiles = abs(aNormal.x) > 0.5 ? iParams.z : iParams.y;
        uv = aUv * vec2(tiles, iParams.w);
        vRoof = abs(aNormal.y);
    }
    vUv = uv;
    // A model's own colours stand; its paint and the built-in shapes take the instance's.
    vColor = vec4(aColor.rgb * (aColor.a < 0.25 ? iColor.rgb : vec3(1.0)), iColor.a);
    Light(w.xyz, mat3(m) * aNormal, fract(iParams.x) > 0.25, aColor.a > 0.75 ? 1.0 : 0.0);
    gl_Position = uViewProj * w;
}
)";

// A model file's part, skinned on the GPU when its instance names its first bone (params.y >= 0): each
// bone is four columns of uBones, four bones a vertex at most. Texture coordinates are the file's own. The fragment programs are the lit shapes'.
const std::string kModelVsSource = std::string(R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform highp sampler2D uBones;
)") + kLighting + R"(
mat4 Bone(int i) {
    ivec2 at = ivec2((i * 4) % 1024, (i * 4) / 1024);
    return mat4(texelFetch(uBones, at, 0), texelFetch(uBones, at + ivec2(1, 0), 0),
                texelFetch(uBones, at + ivec2(2, 0), 0), texelFetch(uBones, at + ivec2(3, 0), 0));
}
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 p = vec4(aPos, 1.0);
    vec3 n = aNormal;
    if (iParams.y > -0.5) {
        int b = int(iParams.y + 0.5);
        mat4 s = Bone(b + int(aJoints.x + 0.5)) * aWeights.x + Bone(b + int(aJoints.y + 0.5)) * aWeights.y +
                 Bone(b + int(aJoints.z + 0.5)) * aWeights.z + Bone(b + int(aJoints.w + 0.5)) * aWeights.w;
        p = s * p;
        n = mat3(s) * n;
    }
    vec4 w = m * p;
    vWorld = w.xyz;
    vMode = int(floor(iParams.x + 0.01));
    vParams = iParams;
    vUv = aUv;
    vRoof = 0.0;
    // A vertex colour's alpha of 0 marks what the instance's colour tints (clothes, paint); the rest keep
    // their own colours. A glowing instance (a struck character's flash) is its colour alone.
    vColor = vMode == 3 ? iColor : vec4(aColor.a < 0.5 ? iColor.rgb * aColor.rgb : aColor.rgb, iColor.a);
    Light(w.xyz, mat3(m) * n, fract(iParams.x) > 0.25, 0.0);
    gl_Position = uViewProj * w;
}
)";

}  // namespace

const char* const SceneShaders::kLitVs = kLitVsSource.c_str();
const char* const SceneShaders::kModelVs = kModelVsSource.c_str();

// The pixels: the corner's light over the colour (and texture), darkening where walls meet the street, and
// fog that fades into the sky's horizon colour. Built in five flavours (see LitFs): a software renderer runs
// a branch for a whole block of pixels as soon as one of them takes it, and the modes lie side by side on
// the screen, so the glowing specks and the shadows on the street get programs of their own that skip the
// lighting, the shapes without a texture skip the texture read, and only the facades work out their
// windows. DITHERED (a character faded while it hides the hero) keeps its opacity's share of the pixels in
// a fixed pattern and drops the rest: drawn solid, its body hides its own far side and limbs.
const char* const SceneShaders::kLitFs = R"(
precision highp float;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec3 vRimLight;
in vec3 vGlassLight;
in float vRoof;
flat in int vMode;
flat in vec4 vParams;
uniform sampler2D uTex;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uCamPos;
uniform vec2 uFog;
out vec4 outColor;
void main() {
    vec4 base = vColor;
#ifdef DITHERED
    // A 4 x 4 ordered pattern: of every 16 pixels, as many stay as the opacity asks for.
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    int v = p.x ^ p.y;
    int rank = ((v & 1) << 3) | ((p.y & 1) << 2) | (v & 2) | ((p.y & 2) >> 1);
    if (base.a * 16.0 < float(rank) + 0.5) discard;
    base.a = 1.0;
#endif
#ifdef SHADOW
    float a;
    if (vMode == 4) {
        // A blob under a character or a car.
        a = 1.0 - smoothstep(0.35, 1.0, length(vUv - 0.5) * 2.0);
    } else {
        // Contact shade round a building's foot: darkest at the wall, gone `reach` metres out.
        vec2 q = (abs(vUv - 0.5) * 2.0 - vParams.yz) / max(vec2(1e-3), 1.0 - vParams.yz);
        float d = clamp(max(q.x, q.y), 0.0, 1.0);
        a = (1.0 - d) * (1.0 - d);
    }
    outColor = vec4(0.0, 0.0, 0.0, base.a * a);
#else
#ifdef GLOWING
    vec3 rgb = base.rgb;
#else
#if defined(TEXTURED) || defined(FACADE)
    vec4 t = texture(uTex, vUv);  // one read serves every mode that wants one
#endif
#ifdef TEXTURED
    base *= t;  // modes 1 and 6: the look's or the ground's colours
#endif
#ifdef FACADE
    if (vMode != 2) base *= t;  // anything else given the window texture wears it as a look
#endif
    vec3 rgb = base.rgb * vLight;
#ifdef FACADE
    if (vMode == 2 && vRoof < 0.5) {
        if (t.a > 0.75) rgb = mix(rgb, t.rgb, 0.9);
        else if (t.a > 0.25) rgb = mix(rgb, mix(t.rgb, uSkyTop, 0.35) * vGlassLight + 0.04, smoothstep(0.25, 0.5, t.a));
        rgb *= mix(0.5, 1.0, smoothstep(0.0, 2.5, vWorld.y));
    }
#else
    rgb += vRimLight;
#endif
#endif
    float dist = distance(vWorld, uCamPos);
    float f = 1.0 - exp(-max(dist - uFog.x, 0.0) / uFog.y);
    outColor = vec4(mix(rgb, uSkyHorizon, clamp(f, 0.0, 1.0)), base.a);
#endif
}
)";

std::string SceneShaders::LitFs(Flavour flavour, bool dithered) {
    static const char* const defines[] = {"#define TEXTURED\n", "", "#define GLOWING\n", "#define SHADOW\n", "#define FACADE\n"};
    return std::string("#version 300 es\n") + defines[int(flavour)] + (dithered ? "#define DITHERED\n" : "") + kLitFs;
}

const char* const SceneShaders::kSkyVs = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn after the solids, only where they left gaps
}
)";

const char* const SceneShaders::kSkyFs = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 outColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCamPos);
    float h = dir.y;
    vec3 col = h > 0.0 ? mix(uSkyHorizon, uSkyTop, pow(h, 0.55)) : mix(uSkyHorizon, uSkyHorizon * 0.7, min(1.0, -h * 4.0));
    float s = max(dot(dir, uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    col += uSunColor * (smoothstep(0.9985, 0.9992, s) * 1.5 + s8 * s8 * 0.25);
    outColor = vec4(col, 1.0);
}
)";

// The blur goes over the picture in rings round its middle (the area between two rectangles, half extents
// in picture units from the middle), each with as many taps as its smear needs.
const char* const SceneShaders::kBlurVs = R"(#version 300 es
uniform vec2 uInner;
uniform vec2 uOuter;
out vec2 vUv;
void main() {
    // Four strips, two triangles each: above, below, left and right of the inner rectangle.
    int strip = gl_VertexID / 6, k = gl_VertexID % 6;
    bvec2 c = bvec2(k == 1 || k == 2 || k == 4, k == 2 || k == 4 || k == 5);
    vec2 lo, hi;
    if (strip == 0) { lo = vec2(-uOuter.x, uInner.y); hi = uOuter; }
    else if (strip == 1) { lo = -uOuter; hi = vec2(uOuter.x, -uInner.y); }
    else if (strip == 2) { lo = vec2(-uOuter.x, -uInner.y); hi = vec2(-uInner.x, uInner.y); }
    else { lo = vec2(uInner.x, -uInner.y); hi = vec2(uOuter.x, uInner.y); }
    vec2 p = 0.5 + vec2(c.x ? hi.x : lo.x, c.y ? hi.y : lo.y);  // exact corners: the rings meet without seams
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Speed blur: each pixel gathers the picture along the line towards the middle of the screen. The taps
// start at a different point for each pixel, so the gathered copies melt into one smear instead of
// showing as stepped outlines. TAPS is set per ring (see BlurFs).
const char* const SceneShaders::kBlurFs = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
uniform float uStrength;
out vec4 outColor;
void main() {
    vec2 d = (vUv - 0.5) * uStrength;
    float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec3 acc = vec3(0.0);
    for (int i = 0; i < TAPS; ++i) acc += texture(uScene, vUv - d * ((float(i) + jitter) / float(TAPS))).rgb;
    outColor = vec4(acc / float(TAPS), 1.0);
}
)";

std::string SceneShaders::BlurFs(int taps) {
    return "#version 300 es\n#define TAPS " + std::to_string(taps) + "\n" + kBlurFs;
}

}  // namespace frontend
