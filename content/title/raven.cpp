#include "raven.h"

#include <numbers>

namespace title_content {
namespace {

constexpr double kAxis = 160;
constexpr double kDeg = std::numbers::pi / 180;

Vec at_angle(Vec from, double degrees, double len) {
    return {from.x + len * std::cos(degrees * kDeg), from.y + len * std::sin(degrees * kDeg)};
}

Vec mirror(Vec p) { return {2 * kAxis - p.x, p.y}; }

// A feather of the right wing and its mirror image on the left.
void add_pair(std::vector<RavenPart>& parts, Vec base, Vec tip, double width, double tone_base, double tone_tip,
              double bend, bool shaft) {
    const Contour right = feather(base, tip, width, 0.45, bend);
    parts.push_back({Shape(right), tone_base, tone_tip, base, tip, shaft});
    parts.push_back({Shape(mirrored_x(right, kAxis)), tone_base, tone_tip, mirror(base), mirror(tip), shaft});
}

void add_pair(std::vector<RavenPart>& parts, const Contour& right, double tone_base, double tone_tip, Vec base, Vec tip,
              RavenPart::Texture texture = RavenPart::Texture::plain) {
    parts.push_back({Shape(right), tone_base, tone_tip, base, tip, false, texture});
    parts.push_back({Shape(mirrored_x(right, kAxis)), tone_base, tone_tip, mirror(base), mirror(tip), false, texture});
}

}  // namespace

Vec emblem_eye() { return {174, 48}; }

std::vector<RavenPart> emblem_raven() {
    std::vector<RavenPart> parts;

    // The wedge-shaped tail, below the lettering.
    {
        const Contour tail = {{148, 150}, {172, 150}, {192, 206}, {176, 222}, {160, 232}, {144, 222}, {128, 206}};
        parts.push_back({Shape(tail), 10, 18, {160, 150}, {160, 232}, false});
        for (int i = -2; i <= 2; ++i)
            parts.push_back({Shape(feather({160.0 + i * 3, 158}, {160.0 + i * 13, 226 - std::abs(i) * 7.0}, 13, 0.6)),
                             10,
                             18,
                             {160.0 + i * 3, 158},
                             {160.0 + i * 13, 226 - std::abs(i) * 7.0},
                             true});
    }

    // Secondaries hang from the arm, pointing down and outward.
    for (int j = 0; j < 7; ++j) {
        const double t = j / 6.0;
        const Vec base = lerp({182, 98}, {232, 66}, t);
        add_pair(parts, base, at_angle(base, mix(84, 44, t), mix(44, 52, t)), 15, 8, 18, -0.06, true);
    }
    // Primaries fan out from the hand, the outermost pointing up.
    for (int i = 0; i < 6; ++i) {
        const double t = i / 5.0;
        const Vec base = lerp({238, 46}, {254, 76}, t);
        add_pair(parts, base, at_angle(base, mix(-42, 12, t), mix(62, 54, t)), 11, 10, 20, -0.05, true);
    }
    // Greater coverts over the bases of the secondaries, primary coverts over the primaries.
    for (int j = 0; j < 8; ++j) {
        const double t = j / 7.0;
        const Vec base = lerp({176, 90}, {236, 54}, t);
        add_pair(parts, base, at_angle(base, mix(80, 40, t), 24), 14, 12, 20, -0.05, false);
    }
    for (int i = 0; i < 5; ++i) {
        const double t = i / 4.0;
        const Vec base = lerp({234, 46}, {248, 68}, t);
        add_pair(parts, base, at_angle(base, mix(-36, 12, t), 26), 12, 12, 20, -0.05, false);
    }
    // The arm: the leading edge of the wing from shoulder to wrist, covered in small feathers.
    {
        const Contour arm = Path({166, 84})
                                .cubic({190, 62}, {218, 42}, {240, 36})
                                .cubic({248, 34}, {254, 40}, {252, 48})
                                .cubic({240, 56}, {206, 74}, {176, 100})
                                .done();
        add_pair(parts, arm, 16, 22, {170, 92}, {248, 40}, RavenPart::Texture::scales);
    }

    // The body, seen from the front, with the breast feathers as scales.
    parts.push_back(
        {Shape(ellipse({160, 112}, 25, 42)), 16, 8, {160, 76}, {160, 154}, false, RavenPart::Texture::scales});

    // The bill: long and deep, the upper mandible arched to a slight hook, the gape engraved. Its base
    // lies under the feathers of the head.
    {
        const Contour bill = Path({178, 45})
                                 .cubic({194, 42}, {207, 47}, {215, 56})
                                 .cubic({217, 59}, {217, 62}, {213, 62})
                                 .cubic({204, 64}, {190, 65}, {178, 64})
                                 .done();
        RavenPart part{Shape(bill), 28, 14, {190, 44}, {190, 64}, false};
        part.lines.push_back(Path({188, 57}).cubic({198, 56}, {206, 58}, {213, 61}).done());
        parts.push_back(std::move(part));
    }
    // The head in profile, looking right: a flat crown, bristles over the base of the bill, the nape
    // running down into the body and the shaggy throat hackles hanging below the bill.
    {
        const Contour head = Path({142, 84})
                                 .cubic({142, 66}, {146, 44}, {164, 38})
                                 .cubic({174, 36}, {182, 40}, {190, 45})
                                 .cubic({192, 50}, {190, 56}, {187, 59})
                                 .line({189, 66})
                                 .line({183, 69})
                                 .line({186, 74})
                                 .line({179, 75})
                                 .line({181, 81})
                                 .line({174, 81})
                                 .line({176, 88})
                                 .line({169, 86})
                                 .line({169, 93})
                                 .line({162, 90})
                                 .line({160, 97})
                                 .cubic({153, 96}, {146, 92}, {142, 84})
                                 .done();
        RavenPart part{Shape(head), 18, 10, {164, 38}, {164, 96}, false, RavenPart::Texture::hackles};
        part.texture_from = 63;
        parts.push_back(std::move(part));
    }
    return parts;
}

std::vector<Shape> gliding_raven(const Affine& place) {
    std::vector<Shape> out;
    auto add = [&](const Contour& c) { out.push_back(Shape(transformed(c, place))); };
    auto add_pair = [&](const Contour& c) {
        add(c);
        add(mirrored_x(c, 0));
    };
    // The wing: the arm out to the wrist, the scalloped trailing edge of the secondaries, and six
    // fingered primaries fanned from the hand.
    add_pair(Path({4, -9})
                 .cubic({22, -14}, {44, -18}, {60, -17})
                 .line({72, -13})
                 .line({74, 12})
                 .cubic({70, 18}, {66, 21}, {62, 21})
                 .cubic({58, 23}, {54, 23}, {50, 22})
                 .cubic({46, 24}, {42, 24}, {38, 22})
                 .cubic({34, 24}, {30, 24}, {26, 21})
                 .cubic({20, 22}, {12, 20}, {5, 16})
                 .done());
    constexpr double kFinger[5] = {33, 37, 36, 32, 27};
    for (int i = 0; i < 5; ++i) {
        const double t = i / 4.0;
        const Vec base = lerp({64, -12}, {66, 12}, t);
        const double a = mix(-16, 32, t) * kDeg;
        add_pair(feather(base, base + Vec{std::cos(a), std::sin(a)} * kFinger[i], 9.5, 0.42, -0.05));
    }
    // The body, the head with its heavy bill stretched forward, the wedge-shaped tail.
    add(ellipse({0, 4}, 11, 26));
    add(ellipse({0, -24}, 10, 10.5));
    add(Path({-6.5, -30}).cubic({-6, -36}, {-3, -41}, {0, -45}).cubic({3, -41}, {6, -36}, {6.5, -30}).done());
    add({{-7, 24}, {7, 24}, {17, 52}, {9, 58}, {0, 65}, {-9, 58}, {-17, 52}});
    return out;
}

}  // namespace title_content
