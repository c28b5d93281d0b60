// The battle controller's test tree (services over a copy of the data folder, a battle scene
// root with its CombatManager) plus helpers for the intel panel and the backdrop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../combat/CombatTestFixture.hpp"
#include "engine/ui/Label.hpp"
#include "game/combat/GridDrawer.hpp"
#include "game/ui/EnemyIntelPanel.hpp"
#include "support/OffscreenView.hpp"

namespace intel_test {

inline eng::Array waves(const std::vector<std::vector<std::string>>& lists) {
    eng::Array out;
    for (const auto& list : lists) {
        eng::Array types;
        for (const std::string& id : list) types.push_back(eng::Variant(id));
        out.push_back(eng::Variant(eng::Dictionary{{"enemy_types", eng::Variant(types)}, {"count", 4}}));
    }
    return out;
}

// Every label text under a node, in tree order.
inline void collect_texts(const eng::Node* node, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const eng::Label*>(node)) out.push_back(label->get_text());
    for (const auto& child : node->get_children()) collect_texts(child.get(), out);
}

inline std::vector<std::string> texts_of(const eng::Node* node) {
    std::vector<std::string> out;
    collect_texts(node, out);
    return out;
}

class IntelFixture : public combat_test::CombatFixture {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    // A panel configured for the waves, added to the scene root.
    game::EnemyIntelPanel* show_panel(const eng::Array& rounds, eng::Dictionary node = {}, int world = 1) {
        auto panel = std::make_unique<game::EnemyIntelPanel>();
        panel->configure_for_battle(world, node, rounds);
        game::EnemyIntelPanel* p = panel.get();
        p->intro_finished.connect([this] { ++finished_count; });
        scene_->add_child(std::move(panel));
        return p;
    }

    void run_real(double seconds) {
        const int frames = int(seconds / FRAME + 0.5);
        for (int i = 0; i < frames; ++i) tree_->process_frame(FRAME);
    }

    // Real seconds until intro_finished (or the limit).
    double seconds_until_finished(double limit = 10.0) {
        int frames = 0;
        while (finished_count == 0 && frames * FRAME < limit) {
            tree_->process_frame(FRAME);
            ++frames;
        }
        return frames * FRAME;
    }

    int finished_count = 0;
};

// The same tree drawn headless into an offscreen target of the default window size.
class IntelDrawFixture : public IntelFixture {
protected:
    void SetUp() override {
        IntelFixture::SetUp();
        ASSERT_TRUE(view.open(1536, 1024));
    }
    eng::Image draw() { return view.draw(*tree_); }
    testfiles::OffscreenView view;
};

}  // namespace intel_test
