// The title picture: chrome "PX27" and "REPORT" over a striped sunset, mountains and a shining
// chequered plain, with the raven gliding across the sun and "by KORVEN" on the plain. Rendered in
// true colour, supersampled, and reduced to 256 colours with 6-bit components by libimagequant.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "lettering.h"
#include "pictures.h"
#include "raven.h"
#include "../shared/quantiser.h"

namespace title_content {
namespace {

// The picture is designed in square view units, 640 x 480 for the 4:3 screen; a 360x480 pixel is
// 16/9 view units wide and one tall.
constexpr double kViewW = 640, kViewH = 480;
constexpr double kPixelW = kViewW / kTitleW;
constexpr int kSamplesX = 3, kSamplesY = 3;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb blend(Rgb a, Rgb b, double t) { return a + (b + a * -1) * t; }
Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

struct Stop {
    double at;
    Rgb colour;
};
template <size_t N>
Rgb ramp(const Stop (&stops)[N], double v) {
    if (v <= stops[0].at) return stops[0].colour;
    for (size_t i = 1; i < N; ++i)
        if (v <= stops[i].at)
            return blend(stops[i - 1].colour, stops[i].colour, (v - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    return stops[N - 1].colour;
}

const Vec kLight = normalized({-0.5, -0.86});

// Layout, in view units.
constexpr double kHorizon = 376;
constexpr Vec kSunCentre = {320, 352};
constexpr double kSunRadius = 114;

// ---- Sky, sun, mountains and plain ------------------------------------------------------------

Rgb sky(Vec p) {
    static const Stop stops[] = {{0, rgb8(4, 3, 24)},       {140, rgb8(26, 10, 66)},  {230, rgb8(84, 22, 104)},
                                 {300, rgb8(176, 44, 110)}, {345, rgb8(238, 96, 88)}, {kHorizon, rgb8(255, 168, 84)}};
    Rgb c = ramp(stops, p.y);
    // The glow around the sun.
    const double r = length(p - kSunCentre);
    c = c + rgb8(255, 110, 70) * (0.45 * std::exp(-std::max(0.0, r - kSunRadius) / 46));
    return c;
}

Rgb starlight(Vec p) {
    constexpr double kCell = 9;
    const double fade = 1 - smoothstep(120, 270, p.y);
    if (fade <= 0) return {};
    Rgb c{};
    const int cx = static_cast<int>(std::floor(p.x / kCell)), cy = static_cast<int>(std::floor(p.y / kCell));
    for (int j = cy - 1; j <= cy + 1; ++j)
        for (int i = cx - 1; i <= cx + 1; ++i) {
            if (hash_unit(i, j, 11) > 0.22) continue;
            const Vec s = {(i + hash_unit(i, j, 12)) * kCell, (j + hash_unit(i, j, 13)) * kCell};
            const double bright = 0.25 + 0.75 * std::pow(hash_unit(i, j, 14), 2.5);
            const double d = length(p - s);
            double v = bright * std::exp(-d * d / 0.9);
            if (bright > 0.85) {  // the brightest stars twinkle with four rays
                const Vec q = p - s;
                v += bright * 0.6 *
                     (std::exp(-std::abs(q.y) * 2.5) * std::max(0.0, 1 - std::abs(q.x) / 7) +
                      std::exp(-std::abs(q.x) * 2.5) * std::max(0.0, 1 - std::abs(q.y) / 7));
            }
            const double tint = hash_unit(i, j, 15);
            c = c + blend(rgb8(200, 220, 255), rgb8(255, 230, 200), tint) * (v * fade);
        }
    return c;
}

// The sun, banded in its lower half as it sets; the bands thicken towards the horizon.
bool sun_covers(Vec p) {
    if (length(p - kSunCentre) > kSunRadius) return false;
    constexpr double kBands[][2] = {{292, 1.2}, {306, 2.0}, {319, 2.8}, {331, 3.6},
                                    {342, 4.4}, {352, 5.2}, {361, 6.0}, {369, 6.8}};
    for (const auto& b : kBands)
        if (std::abs(p.y - b[0]) < b[1] / 2) return false;
    return true;
}

Rgb sun_colour(Vec p) {
    static const Stop stops[] = {{kSunCentre.y - kSunRadius, rgb8(255, 246, 160)},
                                 {kSunCentre.y - 40, rgb8(255, 190, 70)},
                                 {kSunCentre.y + 10, rgb8(255, 110, 60)},
                                 {kHorizon, rgb8(250, 54, 112)}};
    return ramp(stops, p.y);
}

// Ridged noise: sharp crests where smooth noise crosses its middle.
double ridge(double x, uint32_t seed, double scale) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < 5; ++i) {
        sum += amp * (1 - std::abs(2 * value_noise(x / scale, 0.5 + i * 7.3, seed + i) - 1));
        norm += amp;
        amp *= 0.5;
        scale /= 2.1;
    }
    return sum / norm;
}

// Two ranges of mountains on the horizon, lower in the middle where the sun sets.
double far_ridge(double x) {
    const double side = smoothstep(40, 300, std::abs(x - 320));
    return kHorizon - 8 - (14 + 62 * side) * ridge(x, 21, 90);
}
double near_ridge(double x) {
    const double side = smoothstep(110, 330, std::abs(x - 320));
    return kHorizon + 2 - (4 + 84 * side) * ridge(x, 37, 70);
}

Rgb above_horizon(Vec p) {
    const double nr = near_ridge(p.x);
    if (p.y > nr) {
        // The near range, dark, with a warm rim along the crest.
        const double below = p.y - nr;
        Rgb c = blend(rgb8(40, 12, 56), rgb8(16, 6, 30), smoothstep(0, 40, below));
        if (below < 1.6) c = blend(rgb8(255, 120, 90), c, below / 1.6);
        return c;
    }
    const double fr = far_ridge(p.x);
    if (p.y > fr) {
        const double below = p.y - fr;
        return blend(rgb8(150, 40, 100), rgb8(92, 26, 84), smoothstep(0, 30, below));
    }
    Rgb c = sun_covers(p) ? sun_colour(p) : sky(p) + starlight(p);
    return c;
}

// The plain: a chequerboard running to the horizon, glossy enough to mirror the sunset.
Rgb plain(Vec p) {
    constexpr double kCamera = 2600;  // camera height times focal length, in view units
    const double below = p.y - kHorizon;
    const double z = kCamera / below;  // distance
    const double wx = (p.x - 320) * z / 420;
    constexpr double kSquare = 16;
    const bool dark =
        (static_cast<int64_t>(std::floor(wx / kSquare)) + static_cast<int64_t>(std::floor(z / kSquare))) & 1;
    Rgb c = dark ? rgb8(14, 5, 36) : rgb8(96, 30, 136);
    // The mirror image of the sunset and the mountains, rippled, strongest near the horizon.
    const double ripple = 3.5 * std::sin(z * 0.9) * std::min(1.0, below / 30);
    const Rgb mirror = above_horizon({p.x + ripple, 2 * kHorizon - p.y});
    c = blend(c, mirror, 0.22 + 0.38 * std::exp(-below / 36));
    // Haze over the distance.
    return blend(c, rgb8(236, 92, 104), std::exp(-below / 9));
}

Rgb backdrop(Vec p) { return p.y < kHorizon ? above_horizon(p) : plain(p); }

// ---- The raven ------------------------------------------------------------------------------

struct Raven {
    std::vector<Shape> shapes;
    Bounds bounds;
};

Raven make_raven() {
    // Gliding across the sun, banking a little.
    const double bank = -10 * std::numbers::pi / 180;
    Raven r;
    r.shapes = gliding_raven(Affine::translate(376, 290).after(Affine::rotate(bank)).after(Affine::scale(1.2, 1.2)));
    for (const Shape& s : r.shapes) {
        r.bounds.add({s.bounds().x0, s.bounds().y0});
        r.bounds.add({s.bounds().x1, s.bounds().y1});
    }
    return r;
}

bool raven_covers(const Raven& r, Vec p) {
    if (!r.bounds.near(p, 0)) return false;
    for (const Shape& s : r.shapes)
        if (s.inside(p)) return true;
    return false;
}

// ---- Lettering ------------------------------------------------------------------------------

struct Word {
    std::vector<Shape> letters;
    Bounds bounds;
    double top, cap;
};

Word make_word(std::string_view text, double cap, double tracking, double shear, double centre_x, double top) {
    const double s = cap / 100;
    const double w = text_width(text, tracking) * s;
    const double x0 = centre_x - (w - 100 * shear * s) / 2;
    Word word;
    word.letters =
        set_text(text, tracking, Affine::translate(x0, top).after(Affine::scale(s, s)).after(Affine::shear(shear)));
    for (const Shape& l : word.letters) {
        word.bounds.add({l.bounds().x0, l.bounds().y0});
        word.bounds.add({l.bounds().x1, l.bounds().y1});
    }
    word.top = top;
    word.cap = cap;
    return word;
}

// Chrome: a deep blue sky fading to white at the horizon line, dark earth below it warming to the
// orange of the sunset.
Rgb chrome(double t) {
    static const Stop stops[] = {{0.00, rgb8(30, 50, 150)},  {0.30, rgb8(110, 160, 240)}, {0.50, rgb8(236, 246, 255)},
                                 {0.505, rgb8(58, 26, 34)},  {0.62, rgb8(120, 50, 40)},   {0.85, rgb8(236, 142, 70)},
                                 {1.00, rgb8(255, 214, 130)}};
    return ramp(stops, t);
}

Rgb chrome_bevel(Vec n) {
    // A facet mirrors the part of the world it faces: up the sky, down the warm ground.
    const double t = std::clamp(0.5 + 0.5 * n.y + 0.12 * n.x, 0.0, 1.0);
    Rgb c = chrome(t < 0.5 ? t * 0.9 : 0.55 + (t - 0.5) * 0.9);
    const double spec = std::pow(std::max(0.0, dot(n, kLight)), 6);
    return blend(c, rgb8(255, 255, 255), spec * 0.9);
}

struct Sparkle {
    Vec at;
    double size;
};

Rgb sparkle_light(const std::vector<Sparkle>& sparkles, Vec p) {
    Rgb c{};
    for (const Sparkle& s : sparkles) {
        const Vec q = p - s.at;
        const double ax = std::abs(q.x), ay = std::abs(q.y);
        if (ax > s.size && ay > s.size) continue;
        double v = std::exp(-(q.x * q.x + q.y * q.y) / (s.size * 0.6));
        v += std::exp(-ay * 1.6) * std::pow(std::max(0.0, 1 - ax / s.size), 2);
        v += std::exp(-ax * 1.6) * std::pow(std::max(0.0, 1 - ay / s.size), 2);
        c = c + rgb8(255, 250, 235) * v;
    }
    return c;
}

struct Scene {
    Word px27, report, byline;
    Raven raven;
    std::vector<Sparkle> sparkles;
};

constexpr double kPxOutline = 3.2, kPxBevel = 6.5;
constexpr Vec kExtrude = {0.55, 0.85};  // direction of the extrusion, away from the light
constexpr int kExtrudeSteps = 12;
constexpr double kExtrudeStep = 1.0;

// "PX27": chrome with bevels, a dark outline and a violet extrusion behind. Returns false where the
// title leaves the backdrop showing.
bool px27(const Word& w, Vec p, Rgb& out) {
    constexpr double kReach = kPxOutline + kExtrudeSteps * kExtrudeStep + 2;
    if (!w.bounds.near(p, kReach)) return false;
    const Field f = letters_field(w.letters, p, kPxOutline + 1);
    if (f.d < 0) {
        const double depth = -f.d;
        if (depth < kPxBevel) {
            out = chrome_bevel(f.n);
        } else {
            const double t = (p.y - w.top) / w.cap + 0.035 * std::sin((p.x - 320) * 0.012);
            out = chrome(std::clamp(t, 0.0, 1.0));
        }
        return true;
    }
    if (f.d < kPxOutline) {
        out = rgb8(12, 6, 34);
        return true;
    }
    for (int k = 1; k <= kExtrudeSteps; ++k) {
        const Vec q = p - kExtrude * (k * kExtrudeStep);
        const Field g = letters_field(w.letters, q, kPxOutline + 1);
        if (g.d < 0) {
            const double shade = static_cast<double>(k) / kExtrudeSteps;
            out = blend(rgb8(150, 60, 170), rgb8(50, 16, 90), shade);
            return true;
        }
        if (g.d < kPxOutline) {
            out = rgb8(12, 6, 34);
            return true;
        }
    }
    return false;
}

// "REPORT": a sunset gradient with a light bevel and a dark outline.
bool report(const Word& w, Vec p, Rgb& out) {
    constexpr double kOutline = 2.6, kBevel = 3.5;
    if (!w.bounds.near(p, kOutline + 1)) return false;
    const Field f = letters_field(w.letters, p, kOutline + 1);
    if (f.d >= kOutline) return false;
    if (f.d >= 0) {
        out = rgb8(14, 6, 34);
        return true;
    }
    static const Stop stops[] = {
        {0.0, rgb8(255, 250, 190)}, {0.45, rgb8(255, 196, 60)}, {0.75, rgb8(255, 110, 50)}, {1.0, rgb8(220, 40, 110)}};
    const double t = std::clamp((p.y - w.top) / w.cap, 0.0, 1.0);
    Rgb c = ramp(stops, t);
    if (-f.d < kBevel) {
        const double l = dot(f.n, kLight);
        c = l > 0 ? blend(c, rgb8(255, 255, 240), 0.7 * l) : blend(c, rgb8(90, 20, 60), -0.6 * l);
    }
    out = c;
    return true;
}

// "by KORVEN": silver-lilac with a dark outline and a soft dark shadow, standing on the plain.
bool byline(const Word& w, Vec p, Rgb& out, const Rgb& behind) {
    constexpr double kOutline = 2.0, kBevel = 2.4;
    constexpr Vec kShadow = {3, 3};
    if (!w.bounds.near(p, kOutline + 5)) return false;
    const Field f = letters_field(w.letters, p, kOutline + 1);
    if (f.d < 0) {
        static const Stop stops[] = {{0.0, rgb8(255, 255, 255)},
                                     {0.5, rgb8(200, 200, 240)},
                                     {0.52, rgb8(120, 100, 170)},
                                     {1.0, rgb8(220, 200, 255)}};
        const double t = std::clamp((p.y - w.top) / w.cap, 0.0, 1.28);
        Rgb c = ramp(stops, t);
        if (-f.d < kBevel) {
            const double l = dot(f.n, kLight);
            c = l > 0 ? blend(c, rgb8(255, 255, 255), 0.8 * l) : blend(c, rgb8(60, 30, 90), -0.6 * l);
        }
        out = c;
        return true;
    }
    if (f.d < kOutline) {
        out = rgb8(10, 4, 26);
        return true;
    }
    const Field s = letters_field(w.letters, p - kShadow, kOutline + 3);
    if (s.d < kOutline + 1.5) {
        out = blend(behind, rgb8(6, 2, 16), 0.7 * (1 - smoothstep(kOutline, kOutline + 1.5, s.d)));
        return true;
    }
    return false;
}

Rgb colour_at(const Scene& s, Vec p) {
    Rgb c;
    if (px27(s.px27, p, c) || report(s.report, p, c)) return c + sparkle_light(s.sparkles, p);
    if (raven_covers(s.raven, p)) return rgb8(10, 3, 18);
    c = backdrop(p);
    Rgb front;
    if (byline(s.byline, p, front, c)) return front;
    return c + sparkle_light(s.sparkles, p);
}

Scene make_scene() {
    Scene s;
    s.px27 = make_word("PX27", 118, 12, 0.16, 316, 22);
    s.report = make_word("REPORT", 56, 28, 0.16, 322, 166);
    s.byline = make_word("by KORVEN", 32, 7, 0.12, 320, 416);
    s.raven = make_raven();
    s.sparkles = {{{s.px27.bounds.x0 + 27, s.px27.top + 3}, 16},
                  {{s.px27.bounds.x1 - 12, s.px27.top + 2}, 13},
                  {{s.report.bounds.x1 - 6, s.report.top + 3}, 10}};
    return s;
}

uint8_t to8(double v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); }

}  // namespace

TitleArt make_title_art() {
    const Scene scene = make_scene();
    std::vector<uint8_t> rgba(static_cast<size_t>(kTitleW) * kTitleH * 4);
    for (int y = 0; y < kTitleH; ++y)
        for (int x = 0; x < kTitleW; ++x) {
            Rgb sum{};
            for (int sy = 0; sy < kSamplesY; ++sy)
                for (int sx = 0; sx < kSamplesX; ++sx)
                    sum = sum + colour_at(scene, {(x + (sx + 0.5) / kSamplesX) * kPixelW, y + (sy + 0.5) / kSamplesY});
            sum = sum * (1.0 / (kSamplesX * kSamplesY));
            uint8_t* px = &rgba[(static_cast<size_t>(y) * kTitleW + x) * 4];
            px[0] = to8(sum.r);
            px[1] = to8(sum.g);
            px[2] = to8(sum.b);
            px[3] = 255;
        }

    quantiser::single_thread();
    quantiser::Ptr<liq_attr> attr(liq_attr_create());
    liq_set_max_colors(attr.get(), 256);
    liq_set_speed(attr.get(), 3);
    // The DAC takes 6 bits a component: the palette is chosen and the dithering done at that precision.
    liq_set_min_posterization(attr.get(), 2);
    quantiser::Ptr<liq_image> image(liq_image_create_rgba(attr.get(), rgba.data(), kTitleW, kTitleH, 0));
    liq_result* raw = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK)
        throw std::runtime_error("quantisation failed");
    quantiser::Ptr<liq_result> result(raw);
    liq_set_dithering_level(result.get(), 0.7f);
    TitleArt art;
    art.picture = {kTitleW, kTitleH, std::vector<uint8_t>(static_cast<size_t>(kTitleW) * kTitleH)};
    if (liq_write_remapped_image(result.get(), image.get(), art.picture.pixels.data(), art.picture.pixels.size()) !=
        LIQ_OK)
        throw std::runtime_error("remapping failed");
    const liq_palette* pal = liq_get_palette(result.get());
    art.palette = {};
    for (unsigned i = 0; i < pal->count; ++i) {
        art.palette[i * 3 + 0] = pal->entries[i].r >> 2;
        art.palette[i * 3 + 1] = pal->entries[i].g >> 2;
        art.palette[i * 3 + 2] = pal->entries[i].b >> 2;
    }
    return art;
}

}  // namespace title_content
