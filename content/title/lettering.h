// The bold lettering of the title pictures: capitals with chamfered corners and the few lower-case
// letters of the subtitle, drawn as polygons in glyph units (cap height 100, y downwards, the
// baseline at y = 100, descenders below it).
#pragma once

#include <string_view>
#include <vector>

#include "shapes.h"

namespace title_content {

struct Glyph {
    double width;
    std::vector<Contour> contours;
};

// The glyph of a character ("PXREOTKVNby27" and space); throws std::invalid_argument for others.
const Glyph& glyph(char c);

// Width of a line of text in glyph units, with `tracking` units between letters.
double text_width(std::string_view text, double tracking);

// One shape per letter, placed by `place` from glyph units.
std::vector<Shape> set_text(std::string_view text, double tracking, const Affine& place);

// The union of letters: the field of the nearest letter, from those whose bounds lie within `reach`.
Field letters_field(const std::vector<Shape>& letters, Vec p, double reach);

}  // namespace title_content
