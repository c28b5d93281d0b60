// DataPath: one file of the game data folder, named once and spelled both ways the loaders take
// it: relative to the folder (`path()`, "assets/x.png") and with its scheme (`res()`,
// "res://assets/x.png"). Built at compile time, so either spelling is a constant.
#pragma once

#include <cstddef>

namespace game {

template <std::size_t N>
struct DataPath {
    char text[N + 6] = {};

    consteval DataPath(const char (&relative)[N]) {
        constexpr char scheme[] = "res://";
        for (std::size_t i = 0; i < 6; ++i) text[i] = scheme[i];
        for (std::size_t i = 0; i < N; ++i) text[6 + i] = relative[i];
    }

    constexpr const char* res() const { return text; }
    constexpr const char* path() const { return text + 6; }
};

}  // namespace game
