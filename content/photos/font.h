// A 5x7 block font for signs, banners and screens in the photos.
#pragma once

#include <string_view>

#include "canvas.h"

namespace photos {

// Whether the glyph of ch has its pixel (col 0-4, row 0-6, row 0 on top) set.
bool glyph_pixel(char ch, int col, int row);

// Text as a mask over a box: the text spans u 0..1 across and v 0..1 down, cells 6 wide (one gap) and 7 high.
// Returns coverage at (u, v), with bold widening each stroke.
float text_mask(std::string_view text, float u, float v, float bold = 0);

// Draws text upright with its top-left at (x, y), each font pixel px view units (tall) and px*aspect wide.
void draw_text(Canvas& cv, std::string_view text, float x, float y, float px, Col c, float aspect = 1,
               Blend blend = Blend::Normal, Layer layer = Layer::Base);

}  // namespace photos
