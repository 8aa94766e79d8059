// The seeded hash behind the content generators' value noise: a repeatable
// number in [0, 1) for every lattice point and seed.
#pragma once

#include <cstdint>

namespace lattice_hash {

inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

inline double unit(int32_t x, int32_t y, uint32_t seed) {
    const uint32_t h =
        hash32(static_cast<uint32_t>(x) * 0x8da6b343U ^ static_cast<uint32_t>(y) * 0xd8163841U ^ hash32(seed));
    return (h >> 8) * (1.0 / 16777216.0);
}

}  // namespace lattice_hash
