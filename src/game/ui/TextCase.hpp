// Letter case of the game's own texts, A to Z only (the texts are written without accents), so a
// title reads the same whatever locale the device runs in.
#pragma once

#include <string>

namespace game {

inline std::string upper_case(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

inline std::string lower_case(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace game
