// ShopSmokeTest: `--check=_verify_shop_screen`. Builds the live shop screen from its scene file
// under the root, lets it run one frame and checks its key nodes and its card build, then ends
// the program: "VERIFY_SHOP_OK cards=N diamonds_label=T" and 0, or an error and 1.
#pragma once

#include <ostream>
#include <string>

#include "engine/scene/Node.hpp"

namespace game {

class ShopSmokeTest : public eng::Node {
public:
    static constexpr const char* GRID_PATH = "CardsArea/Scroll/CardsGrid";
    static constexpr const char* CONTENT_PATH = "TopBar/Content";
    static constexpr const char* LABEL_PATH = "TopBar/Content/DiamondsPanel/Margin/HBox/DiamondsLabel";

    explicit ShopSmokeTest(std::ostream& out);
    const char* class_name() const override { return "ShopSmokeTest"; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _fail(const std::string& message);
    void _check();

    std::ostream& _out;
    uint64_t _shop_id = 0;
    int _frames = 0;
    bool _done = false;
    bool _scene_complete = false;  // the scene file itself holds the three key nodes
};

}  // namespace game
