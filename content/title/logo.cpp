// The KORVEN logo: chrome lettering over the raven emblem, in the sixteen greys of the logo palette.
// Everything is shaded as a grey level 0 to 63, supersampled, and put to the nearest palette grey.
// The lettering stays in greys 9 to 16 apart from its anti-aliased edges, and the dark raven is
// rimmed in them, so that both still show, dimmed, in the darkened palette.
#include <algorithm>
#include <cmath>

#include "lettering.h"
#include "pictures.h"
#include "raven.h"

namespace title_content {
namespace {

constexpr double kPixelAspect = 1.2;  // a 320x200 pixel is 1.2 times as tall as wide at 4:3
constexpr int kSamples = 4;           // per pixel in each direction

const Vec kLight = normalized({-0.55, -0.85});  // towards the light, up and to the left

struct Lettering {
    std::vector<Shape> letters;
    double top, cap;
    std::vector<std::pair<double, double>> slits;  // rows cut through the letters: centre, half height
};

Lettering korven_lettering() {
    constexpr double kCap = 52, kTracking = 8, kShear = 0.18;
    const double s = kCap / 100;
    const double w = text_width("KORVEN", kTracking) * s;
    const double top = 122;
    const double x0 = 160 - (w - 100 * kShear * s) / 2;
    Lettering l;
    l.letters = set_text("KORVEN", kTracking,
                         Affine::translate(x0, top).after(Affine::scale(s, s)).after(Affine::shear(kShear)));
    l.top = top;
    l.cap = kCap;
    l.slits = {{top + kCap * 0.70, 0.9}, {top + kCap * 0.83, 0.9}};
    return l;
}

constexpr double kBevel = 3.4, kGap = 1.5, kOutline = 2.0, kOutlineGrey = 44;

// The lettering at p: its grey, or a negative value where it leaves the raven showing.
double lettering_grey(const Lettering& l, Vec p) {
    Field f = letters_field(l.letters, p, kGap + kOutline + 1);
    if (f.d > kGap + kOutline) return -1;
    for (const auto& [yc, h] : l.slits) {
        const double dy = p.y - yc;
        f = subtract(f, {std::abs(dy) - h, {0, dy < 0 ? -1.0 : 1.0}});
    }
    if (f.d >= kGap + kOutline) return -1;
    if (f.d >= kGap) return kOutlineGrey;
    if (f.d >= 0) return 0;
    const double depth = -f.d;
    if (depth < kBevel) return 47 + 16 * dot(f.n, kLight);
    // The face reflects a bright sky above a dark horizon and lighter ground below it.
    const double t = std::clamp((p.y - l.top) / l.cap, 0.0, 1.0);
    constexpr double kHorizon = 0.5;
    if (t < kHorizon) return 61 - 13 * (t / kHorizon);
    return 36 + 20 * ((t - kHorizon) / (1 - kHorizon));
}

// The raven is black with a metallic sheen: its parts are filled with dark greys, which the darkened
// palette turns black, and rimmed with light greys that stay, so that it keeps its drawing there.
double part_grey(const RavenPart& part, const Field& f, Vec p) {
    const Vec axis = part.tip - part.base;
    const double len2 = dot(axis, axis);
    const double t = len2 > 0 ? std::clamp(dot(p - part.base, axis) / len2, 0.0, 1.0) : 0.0;
    const double depth = -f.d;
    constexpr double kLine = 0.8, kRim = 2.9;
    if (depth < kLine) return 0;
    if (depth < kRim) return 50 + 12 * dot(f.n, kLight);
    for (const Contour& line : part.lines)
        if (polyline_distance(line, p) < 0.45) return 0;
    double g = mix(part.tone_base, part.tone_tip, t);
    if (p.y < part.texture_from) return g;
    if (part.shaft && t > 0.04 && t < 0.85 && length(p - (part.base + axis * t)) < 0.6) return 38;
    switch (part.texture) {
        case RavenPart::Texture::plain:
            break;
        case RavenPart::Texture::scales: {
            // Rows of small feathers, each with a rounded lower edge catching the light.
            constexpr double kW = 7, kH = 4.5;
            const Vec q = p - part.base;
            for (int dr = -1; dr <= 0; ++dr) {
                const double row = std::floor(q.y / kH) + dr;
                const double shift = std::fmod(std::abs(row), 2.0) * kW / 2;
                const double col = std::round((q.x - shift) / kW);
                const Vec c = {col * kW + shift, row * kH};
                const double r = length(q - c);
                if (q.y > c.y && std::abs(r - kW * 0.55) < 0.5) return g + 8;
            }
            break;
        }
        case RavenPart::Texture::hackles: {
            // Long pointed throat feathers, as strokes slanting down to the left.
            const double u = p.x + (p.y - part.base.y) * 0.45;
            if (std::fmod(u + 1000, 3.6) < 0.8) g += 12;
            break;
        }
    }
    return std::clamp(g, 0.0, 63.0);
}

double raven_grey(const std::vector<RavenPart>& parts, Vec p) {
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!it->shape.inside(p)) continue;
        return part_grey(*it, it->shape.field(p), p);
    }
    return 0;
}

// The eye: a bright rim around the dark iris, with a glint.
double eye_grey(Vec p, double behind) {
    const Vec c = emblem_eye();
    const double r = length(p - c);
    if (r > kEmblemEyeRadius) return behind;
    if (r > kEmblemEyeRadius - 0.9) return 58;
    if (length(p - c - Vec{-0.7, -0.7}) < 1.0) return 63;
    return 0;
}

// A four-rayed glint on a corner of the lettering.
double glint(Vec centre, double size, Vec p) {
    const Vec q = p - centre;
    const double ax = std::abs(q.x), ay = std::abs(q.y);
    if (ax > size && ay > size) return 0;
    const double ray = std::max(std::exp(-ay * 1.8) * std::pow(std::max(0.0, 1 - ax / size), 1.5),
                                std::exp(-ax * 1.8) * std::pow(std::max(0.0, 1 - ay / size), 1.5));
    return 63 * std::min(1.0, ray + std::exp(-(q.x * q.x + q.y * q.y) / 3));
}

uint8_t nearest_grey(double g) {
    if (g < 1.5) return 0;
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround((g + 1) / 4)), 1, kLogoGreys));
}

}  // namespace

IndexedPicture make_logo() {
    const Lettering lettering = korven_lettering();
    const std::vector<RavenPart> raven = emblem_raven();
    const Bounds k = lettering.letters.front().bounds(), n = lettering.letters.back().bounds();
    const std::pair<Vec, double> glints[] = {{{k.x0 + 10.5, k.y0 + 0.5}, 17}, {{n.x1 - 1.5, n.y0 + 0.5}, 12}};
    IndexedPicture pic{kScreenW, kScreenH, std::vector<uint8_t>(kPictureBytes)};
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            double sum = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Vec p = {x + (sx + 0.5) / kSamples, (y + (sy + 0.5) / kSamples) * kPixelAspect};
                    double g = lettering_grey(lettering, p);
                    if (g < 0) g = eye_grey(p, raven_grey(raven, p));
                    for (const auto& [at, size] : glints) g = std::max(g, glint(at, size, p));
                    sum += g;
                }
            pic.pixels[static_cast<size_t>(y) * kScreenW + x] = nearest_grey(sum / (kSamples * kSamples));
        }
    return pic;
}

}  // namespace title_content
