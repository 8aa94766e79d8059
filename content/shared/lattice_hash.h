// The seeded hash behind the content generators' value noise: a repeatable
// number for every lattice point and seed.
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

// A lattice point mixed with a seed already passed through hash32 (for loops that keep one seed).
inline uint32_t point(int32_t x, int32_t y, uint32_t hashed_seed) {
    return hash32(static_cast<uint32_t>(x) * 0x8da6b343U ^ static_cast<uint32_t>(y) * 0xd8163841U ^ hashed_seed);
}

inline uint32_t bits(int32_t x, int32_t y, uint32_t seed) { return point(x, y, hash32(seed)); }

// The top 24 bits of a hash as a number in [0, 1).
inline double to_unit(uint32_t h) { return (h >> 8) * (1.0 / 16777216.0); }

inline double unit(int32_t x, int32_t y, uint32_t seed) { return to_unit(bits(x, y, seed)); }

}  // namespace lattice_hash
