// ProgressBar: a Range drawn as a "background" box with a "fill" box over the done part and,
// optionally, the percentage in the middle.
#pragma once

#include "engine/ui/Range.hpp"

namespace eng {

enum class FillMode { BeginToEnd, EndToBegin, TopToBottom, BottomToTop };

class ProgressBar : public Range {
public:
    ProgressBar();
    explicit ProgressBar(std::string name);
    const char* class_name() const override { return "ProgressBar"; }

    bool show_percentage = true;
    FillMode fill_mode = FillMode::BeginToEnd;
    void set_show_percentage(bool v) {
        show_percentage = v;
        update_minimum_size();
    }

    // The filled part in local pixels.
    Rect2 fill_rect() const;
    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
};

}  // namespace eng
