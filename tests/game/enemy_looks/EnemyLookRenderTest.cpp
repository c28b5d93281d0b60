// Headless pictures of the enemy looks: one enemy of each type in each state (walking, burning,
// chilled, frozen, exposed, dying and the burst after death), saved under TEST_ARTIFACTS_DIR, with
// a few pixel checks so a broken look fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/entities/EnemyTestSupport.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/Canvas.hpp"
#include "game/entities/EnemyHpBar.hpp"
#include "support/OffscreenView.hpp"

namespace game::testing {
namespace {

class Ground : public eng::Node2D {
public:
    Ground(double w, double h) : eng::Node2D("Ground"), w_(w), h_(h) { set_z_index(-100000); }
    void _draw(eng::Canvas& c) override {
        c.draw_rect(eng::Rect2(0, 0, w_, h_), eng::Color(0.36, 0.5, 0.27, 1));
        for (int i = 0; i < 60; ++i)  // a few darker tufts so the ground is not flat
            c.draw_circle({std::fmod(i * 97.0, w_), std::fmod(i * 53.0, h_)}, 6, eng::Color(0.3, 0.43, 0.22, 1));
    }
    double w_, h_;
};

// Orange fireball frames for the death burst, written into the data folder.
void write_explosion_frames(const std::string& data_dir, int frames) {
    std::string dir = data_dir + "/assets/efectos/explosion_frames";
    std::filesystem::create_directories(dir);
    for (int f = 0; f < frames; ++f) {
        eng::Image img(96, 96);
        double r = 14 + 28.0 * f / std::max(1, frames - 1), fade = 1.0 - 0.8 * f / std::max(1, frames - 1);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                double d = std::hypot(x - 48.0, y - 48.0) / r;
                if (d > 1.0) continue;
                eng::Color c = eng::Color(1.0, 0.95, 0.6, 1).lerp(eng::Color(0.9, 0.3, 0.05, 1), d);
                c.a = fade * (1.0 - d * d);
                img.set_pixel(x, y, c);
            }
        ASSERT_EQ(img.save_png(dir + "/frame_" + std::to_string(f) + ".png"), eng::Error::OK);
    }
}

class EnemyLookRenderTest : public BattlefieldFixture {
protected:
    static constexpr int COLS = 7, CELL_W = 130, CELL_H = 150;
    static inline const std::vector<std::string> TYPES{"earth", "fire", "red_orc", "centauro", "dorazuv"};

    void SetUp() override {
        BattlefieldFixture::SetUp();
        write_explosion_frames(data_dir_, 10);
        W = COLS * CELL_W;
        H = int(TYPES.size()) * CELL_H + 40;
        ASSERT_TRUE(view.open(W, H));
        scene_->add_child(std::make_unique<Ground>(W, H));
    }
    eng::Image draw() { return view.draw(*tree_); }
    void save(const eng::Image& img, const std::string& name) {
        EXPECT_EQ(testfiles::save_png_artifact(img, name), eng::Error::OK);
    }
    eng::Vector2 cell(int col, int row) const { return {col * CELL_W + CELL_W * 0.5, row * CELL_H + CELL_H * 0.5 + 70}; }

    int W = 0, H = 0;
    testfiles::OffscreenView view;
};

TEST_F(EnemyLookRenderTest, EveryTypeInEveryState) {
    std::vector<Enemy*> dying, after;
    std::vector<std::vector<Enemy*>> grid(TYPES.size());
    for (size_t r = 0; r < TYPES.size(); ++r) {
        for (int c = 0; c < COLS; ++c) {
            eng::Vector2 at = cell(c, int(r));
            // Speed 0 on a route to the right: it stands in place but counts as walking.
            Enemy* e = spawn(TYPES[r], 100, 0, {at, at + eng::Vector2(400, 0)});
            grid[r].push_back(e);
            switch (c) {
            case 1: e->apply_burn(6, 3); break;
            case 2: e->apply_chill(0.5, 5); break;
            case 3: e->apply_frozen(5); break;
            case 4: e->apply_exposed(5, 1.3); break;
            default: break;
            }
        }
        grid[r][0]->hp = grid[r][0]->max_hp * 0.8;
        grid[r][1]->hp = grid[r][1]->max_hp * 0.45;
        grid[r][2]->hp = grid[r][2]->max_hp * 0.2;
    }
    step(0.4);
    eng::Image walk_a = draw();
    // Column 6 dies first so its burst shows; column 5 is inside its death hold.
    for (size_t r = 0; r < TYPES.size(); ++r) grid[r][6]->take_damage(grid[r][6]->hp);
    step(0.12);
    for (size_t r = 0; r < TYPES.size(); ++r) grid[r][5]->take_damage(grid[r][5]->hp);
    frame();
    eng::Image img = draw();
    save(img, "enemy_looks_states.png");
    // The walk cycle moves the figures: two moments differ inside the walking column.
    int changed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < CELL_W; ++x) {
            eng::Color p = walk_a.get_pixel(x, y), q = img.get_pixel(x, y);
            if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.1) ++changed;
        }
    EXPECT_GT(changed, 200);
    EXPECT_GT(view.renderer->last_item_count(), 60u);
}

}  // namespace
}  // namespace game::testing
