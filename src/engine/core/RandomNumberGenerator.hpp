// RandomNumberGenerator: a seedable PCG32 stream. The same seed gives the same sequence on every
// platform (wave generation and reward rolls are reproducible in tests and seeded debug runs).
// A default-constructed generator is randomized; construct with a seed for a fixed sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class RandomNumberGenerator {
public:
    RandomNumberGenerator();  // randomized
    explicit RandomNumberGenerator(uint64_t seed);

    // Restarts the sequence for `seed`.
    void set_seed(uint64_t seed);
    uint64_t get_seed() const { return seed_; }
    // The position in the sequence; restoring a saved state resumes it exactly.
    void set_state(uint64_t state) { state_ = state; }
    uint64_t get_state() const { return state_; }
    // Seeds from the system's entropy and the clock.
    void randomize();

    uint32_t randi();                                  // 0 .. 2^32-1
    double randf();                                    // [0, 1), 53 random bits
    double randf_range(double from, double to);        // [from, to)
    int64_t randi_range(int64_t from, int64_t to);     // inclusive, in either order, unbiased
    double randfn(double mean = 0.0, double deviation = 1.0);  // normal distribution
    // 0 .. n-1 (0 when n is 0).
    size_t rand_index(size_t n);

    template <class T>
    void shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rand_index(i)]);
    }

    // The process-wide generator for code without its own (randomized at start).
    static RandomNumberGenerator& global();

private:
    uint64_t next64();
    uint64_t seed_ = 0;
    uint64_t state_ = 0;
};

}  // namespace eng
