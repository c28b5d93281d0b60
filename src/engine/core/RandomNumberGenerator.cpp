/*
 * Turns one 64-bit state into uniform and normal random numbers. Draws come down to randi(), which
 * moves state_ on by one step, so the number and order of draws decide every later result. Seeding
 * goes through set_seed(), whether the seed is given or gathered by randomize().
 */
#include "engine/core/RandomNumberGenerator.hpp"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/core/Math.hpp"

namespace eng {

namespace {
constexpr uint64_t kMul = 6364136223846793005ULL;
constexpr uint64_t kInc = 1442695040888963407ULL;  // odd stream constant
}  // namespace

RandomNumberGenerator::RandomNumberGenerator() { randomize(); }
RandomNumberGenerator::RandomNumberGenerator(uint64_t seed) { set_seed(seed); }

void RandomNumberGenerator::set_seed(uint64_t seed) {
    seed_ = seed;
    // PCG32 seeding: advance once, add the seed, advance again.
    state_ = 0;
    randi();
    state_ += seed;
    randi();
}

void RandomNumberGenerator::randomize() {
    static uint64_t counter = 0;
    uint64_t s = 0;
    try {
        std::random_device rd;
        s = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    } catch (...) {
        s = 0;  // no entropy device: the clock below still varies
    }
    s ^= static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // The counter gives generators seeded within one clock tick different seeds, even without an
    // entropy device.
    s ^= (++counter) * 0x9e3779b97f4a7c15ULL;
    set_seed(s);
}

uint32_t RandomNumberGenerator::randi() {
    uint64_t old = state_;
    state_ = old * kMul + kInc;
    // The output comes from the state before the step; its top 5 bits choose how far these 32 bits
    // are rotated right.
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns the shift by 32 at rot 0, undefined for a 32-bit value, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint64_t RandomNumberGenerator::next64() {
    // A statement of its own fixes which draw becomes the high half; a single expression would
    // leave the order open.
    uint64_t hi = randi();
    return (hi << 32) | randi();
}

double RandomNumberGenerator::randf() {
    uint64_t a = randi() >> 5, b = randi() >> 6;  // 27 + 26 bits
    // a * 2^26 + b is a 53-bit integer, so the largest result is (2^53 - 1) / 2^53, still below 1.
    return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) * (1.0 / 9007199254740992.0);
}

double RandomNumberGenerator::randf_range(double from, double to) { return from + (to - from) * randf(); }

int64_t RandomNumberGenerator::randi_range(int64_t from, int64_t to) {
    if (from > to) std::swap(from, to);
    // Unsigned subtraction cannot overflow: -3 to 5 gives 8, and INT64_MIN to INT64_MAX gives
    // UINT64_MAX, where span + 1 would wrap to 0.
    uint64_t span = static_cast<uint64_t>(to) - static_cast<uint64_t>(from);  // count - 1
    if (span == UINT64_MAX) return static_cast<int64_t>(next64());
    uint64_t n = span + 1;
    uint64_t r;
    if (n <= 0x100000000ULL) {
        // Rejection keeps every outcome equally likely.
        uint32_t n32 = static_cast<uint32_t>(n - 1) + 1u;  // n == 2^32 wraps to 0
        if (n32 == 0) {
            r = randi();
        } else {
            // This is 2^32 mod n32. For n32 = 6 it is 4: draws 0 to 3 are repeated, leaving
            // 4294967292 values, a multiple of 6.
            uint32_t threshold = static_cast<uint32_t>(-n32) % n32;
            uint32_t x;
            do x = randi();
            while (x < threshold);
            r = x % n32;
        }
    } else {
        uint64_t threshold = (0 - n) % n;
        uint64_t x;
        do x = next64();
        while (x < threshold);
        r = x % n;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(from) + r);
}

double RandomNumberGenerator::randfn(double mean, double deviation) {
    // Box-Muller; 1 - randf() is in (0, 1], so the log is finite.
    double u1 = 1.0 - randf(), u2 = randf();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(TAU * u2);
}

size_t RandomNumberGenerator::rand_index(size_t n) {
    if (n == 0) return 0;
    // randi_range takes int64_t bounds, so a larger last index cannot go through it.
    if (n - 1 > static_cast<size_t>(INT64_MAX)) return static_cast<size_t>(next64() % n);
    return static_cast<size_t>(randi_range(0, static_cast<int64_t>(n - 1)));
}

RandomNumberGenerator& RandomNumberGenerator::global() {
    static RandomNumberGenerator g;
    return g;
}

}  // namespace eng
