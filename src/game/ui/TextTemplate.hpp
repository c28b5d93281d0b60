// TextTemplate: fills whole numbers into a text template that comes from data (a scene file), so
// a template written wrong never reaches printf. "%d" and "%i" (with optional flags and width,
// such as "%03d") take the next number; "%%" is a percent sign. A placeholder without a number
// left to take, and any other conversion ("%s", "%f", "%x", a lone "%"), stays in the text as
// written and takes nothing; numbers left over are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class TextTemplate {
public:
    static std::string fill_whole_numbers(const std::string& tmpl, const std::vector<int64_t>& numbers);
};

}  // namespace game
