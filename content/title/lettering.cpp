#include "lettering.h"

#include <map>
#include <stdexcept>

namespace title_content {
namespace {

const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> table = {
        {' ', {40, {}}},
        {'P',
         {80,
          {{{0, 0}, {62, 0}, {80, 18}, {80, 46}, {62, 64}, {28, 64}, {28, 100}, {0, 100}},
           {{28, 24}, {52, 24}, {52, 40}, {28, 40}}}}},
        {'X',
         {84,
          {{{0, 0},
            {29, 0},
            {42, 28},
            {55, 0},
            {84, 0},
            {58, 50},
            {84, 100},
            {55, 100},
            {42, 72},
            {29, 100},
            {0, 100},
            {26, 50}}}}},
        {'2',
         {78,
          {{{0, 0},
            {62, 0},
            {78, 16},
            {78, 50},
            {66, 62},
            {28, 62},
            {28, 76},
            {78, 76},
            {78, 100},
            {0, 100},
            {0, 52},
            {12, 38},
            {50, 38},
            {50, 24},
            {0, 24}}}}},
        {'7', {78, {{{0, 0}, {78, 0}, {78, 24}, {44, 100}, {14, 100}, {48, 24}, {0, 24}}}}},
        {'R',
         {84,
          {{{0, 0},
            {62, 0},
            {80, 18},
            {80, 42},
            {68, 54},
            {84, 100},
            {54, 100},
            {40, 64},
            {28, 64},
            {28, 100},
            {0, 100}},
           {{28, 24}, {52, 24}, {52, 40}, {28, 40}}}}},
        {'E',
         {76,
          {{{0, 0},
            {76, 0},
            {76, 24},
            {28, 24},
            {28, 39},
            {62, 39},
            {62, 61},
            {28, 61},
            {28, 76},
            {76, 76},
            {76, 100},
            {0, 100}}}}},
        {'O',
         {84,
          {{{0, 18}, {18, 0}, {66, 0}, {84, 18}, {84, 82}, {66, 100}, {18, 100}, {0, 82}},
           {{28, 24}, {56, 24}, {56, 76}, {28, 76}}}}},
        {'T', {80, {{{0, 0}, {80, 0}, {80, 24}, {54, 24}, {54, 100}, {26, 100}, {26, 24}, {0, 24}}}}},
        {'K',
         {86,
          {{{0, 0},
            {28, 0},
            {28, 38},
            {52, 0},
            {84, 0},
            {52, 48},
            {86, 100},
            {54, 100},
            {28, 60},
            {28, 100},
            {0, 100}}}}},
        {'V', {88, {{{0, 0}, {28, 0}, {44, 64}, {60, 0}, {88, 0}, {60, 100}, {28, 100}}}}},
        {'N',
         {84, {{{0, 0}, {28, 0}, {56, 54}, {56, 0}, {84, 0}, {84, 100}, {56, 100}, {28, 46}, {28, 100}, {0, 100}}}}},
        {'b',
         {76,
          {{{0, 0}, {26, 0}, {26, 36}, {60, 36}, {76, 52}, {76, 86}, {62, 100}, {0, 100}},
           {{26, 56}, {52, 56}, {52, 80}, {26, 80}}}}},
        {'y',
         {76,
          {{{0, 36},
            {26, 36},
            {26, 74},
            {50, 74},
            {50, 36},
            {76, 36},
            {76, 114},
            {62, 128},
            {4, 128},
            {4, 108},
            {50, 108},
            {50, 96},
            {14, 96},
            {0, 82}}}}},
    };
    return table;
}

}  // namespace

const Glyph& glyph(char c) {
    const auto it = glyphs().find(c);
    if (it == glyphs().end()) throw std::invalid_argument(std::string("no glyph for '") + c + "'");
    return it->second;
}

double text_width(std::string_view text, double tracking) {
    double w = 0;
    for (size_t i = 0; i < text.size(); ++i) w += glyph(text[i]).width + (i + 1 < text.size() ? tracking : 0);
    return w;
}

std::vector<Shape> set_text(std::string_view text, double tracking, const Affine& place) {
    std::vector<Shape> out;
    double x = 0;
    for (char c : text) {
        const Glyph& g = glyph(c);
        if (!g.contours.empty()) {
            Shape s;
            for (const Contour& k : g.contours) s.add(transformed(k, place.after(Affine::translate(x, 0))));
            out.push_back(std::move(s));
        }
        x += g.width + tracking;
    }
    return out;
}

Field letters_field(const std::vector<Shape>& letters, Vec p, double reach) {
    Field best{1e300, {0, -1}};
    for (const Shape& s : letters) {
        if (!s.bounds().near(p, reach)) continue;
        const Field f = s.field(p);
        if (f.d < best.d) best = f;
    }
    return best;
}

}  // namespace title_content
