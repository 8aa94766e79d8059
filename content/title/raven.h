// The raven of KORVEN, in two poses: the emblem of the logo, wings raised and spread, head turned
// in profile; and a gliding raven seen from below, for a silhouette.
#pragma once

#include <utility>
#include <vector>

#include "shapes.h"

namespace title_content {

// A part of the emblem, drawn in order from the back: a feather, a covert row, the body, the head.
struct RavenPart {
    enum class Texture { plain, scales, hackles };
    RavenPart(Shape s, double base_tone, double tip_tone, Vec from, Vec to, bool with_shaft = false,
              Texture tex = Texture::plain)
        : shape(std::move(s)),
          tone_base(base_tone),
          tone_tip(tip_tone),
          base(from),
          tip(to),
          shaft(with_shaft),
          texture(tex) {}
    Shape shape;
    double tone_base, tone_tip;  // grey at the part's base and tip, 0 to 63
    Vec base, tip;               // the axis along which the tone runs; feathers draw their shaft on it
    bool shaft = false;
    Texture texture = Texture::plain;
    double texture_from = -1e9;  // the texture shows below this y only
    std::vector<Contour> lines;  // engraved into the part
};

// The emblem in the logo's view units (320 x 240, square), centred on x = 160.
std::vector<RavenPart> emblem_raven();
// Where the emblem's eye is, for the highlight drawn over it.
Vec emblem_eye();
constexpr double kEmblemEyeRadius = 3.4;

// The gliding raven seen from below, its head up: in units where the wings span x = -100 to 100 and
// the bill points to negative y; placed by `place`.
std::vector<Shape> gliding_raven(const Affine& place);

}  // namespace title_content
