// Seeded random numbers and value noise; integer hashing only, so every run gives the same values.
#pragma once

#include <cstdint>

#include "../shared/lattice_hash.h"

namespace photos {

// The generators' lattice hash; hash_unit is exact in float (24 bits over 2^24).
inline uint32_t hash32(uint32_t x) { return lattice_hash::hash32(x); }
inline uint32_t hash_point(int32_t x, int32_t y, uint32_t hashed_seed) {
    return lattice_hash::point(x, y, hashed_seed);
}
inline uint32_t hash3(int32_t x, int32_t y, uint32_t seed) { return lattice_hash::bits(x, y, seed); }
inline float hash_unit(int32_t x, int32_t y, uint32_t seed) {
    return static_cast<float>(lattice_hash::unit(x, y, seed));
}

// splitmix64
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    float uni() { return (next() >> 40) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * uni(); }
    int below(int n) { return static_cast<int>((next() >> 33) % static_cast<uint64_t>(n)); }
    bool chance(float p) { return uni() < p; }
    // Roughly normal, from the sum of four uniforms.
    float gauss() { return (uni() + uni() + uni() + uni() - 2.0f) * 1.732f; }

private:
    uint64_t state_;
};

float value_noise(float x, float y, uint32_t seed);       // smooth, in [0, 1)
float fbm(float x, float y, uint32_t seed, int octaves);  // sum of octaves, in about [0, 1)

}  // namespace photos
