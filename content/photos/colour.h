// Linear-light colours and small vector types for the photo renderer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace photos {

// Channels hold linear light and may exceed 1 while a scene is built up; Canvas::finish brings
// them back into range. Multiplying two colours works channel by channel, as a tint or filter.
struct Col {
    float r = 0, g = 0, b = 0;
    constexpr Col() = default;
    constexpr Col(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    Col operator+(Col o) const { return {r + o.r, g + o.g, b + o.b}; }
    Col operator-(Col o) const { return {r - o.r, g - o.g, b - o.b}; }
    Col operator*(Col o) const { return {r * o.r, g * o.g, b * o.b}; }
    Col operator*(float s) const { return {r * s, g * s, b * s}; }
    Col& operator+=(Col o) {
        r += o.r;
        g += o.g;
        b += o.b;
        return *this;
    }
    // These weights fit linear channels, not sRGB-encoded ones.
    float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

inline float srgb_to_linear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
inline float linear_to_srgb(float v) {
    // Clamping first keeps pow away from negative input, which would give NaN.
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

// A colour written as 0xRRGGBB in sRGB, converted to linear light.
inline Col hex(uint32_t rgb, float scale = 1) {
    // The scale is applied after conversion, so 0.5 halves the light rather than the sRGB code
    // value.
    return Col{srgb_to_linear(((rgb >> 16) & 255) / 255.0f), srgb_to_linear(((rgb >> 8) & 255) / 255.0f),
               srgb_to_linear((rgb & 255) / 255.0f)} *
           scale;
}

// t is not clamped, so values outside 0 to 1 extrapolate past a or b.
inline Col mix(Col a, Col b, float t) { return a + (b - a) * t; }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smooth(float e0, float e1, float x) {
    // e0 and e1 must differ. With e0 above e1 the ramp falls instead of rising. For edges 0 and
    // 10, x = 2.5 gives t 0.25 and a result of about 0.16.
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Colour with coverage, what a paint function returns for one sample.
struct Rgba {
    Col c;
    // Canvas::fill skips samples whose coverage is not above 0, so a paint function returns 0 here
    // to leave the canvas untouched.
    float a = 1;
};

struct Vec2 {
    float x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
};
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
};
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Swapping a and b flips the result, so argument order decides which way a quad's normal points.
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// The vector must have length: a zero vector becomes NaN in every component.
inline Vec3 normalize(Vec3 a) { return a * (1 / length(a)); }

}  // namespace photos
