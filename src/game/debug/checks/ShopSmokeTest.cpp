#include "game/debug/checks/ShopSmokeTest.hpp"

#include <filesystem>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "game/services/ScenePaths.hpp"

namespace game {

namespace {

bool key_nodes_present(const eng::Node& shop) {
    return dynamic_cast<eng::GridContainer*>(shop.get_node(ShopSmokeTest::GRID_PATH)) &&
           shop.get_node(ShopSmokeTest::CONTENT_PATH) &&
           dynamic_cast<eng::Label*>(shop.get_node(ShopSmokeTest::LABEL_PATH));
}

}  // namespace

ShopSmokeTest::ShopSmokeTest(std::ostream& out) : eng::Node("ShopSmokeTest"), _out(out) {
    // The first-shop tutorial pauses the tree; the check goes on regardless.
    set_process_mode(eng::ProcessMode::Always);
}

void ShopSmokeTest::_fail(const std::string& message) {
    eng::log_error(message);
    _done = true;
    if (get_tree()) get_tree()->quit(1);
}

void ShopSmokeTest::_ready() {
    const std::string file = eng::SceneFile::resolve_path(ScenePaths::SHOP_SCREEN);
    eng::SceneFile scene;
    if (scene.load(file) != eng::Error::OK) {
        _fail("VERIFY_SHOP: no pude cargar ShopScreen" + std::filesystem::path(file).extension().string());
        return;
    }
    std::unique_ptr<eng::Node> node = eng::SceneFile::instance(ScenePaths::SHOP_SCREEN);
    if (!dynamic_cast<eng::Control*>(node.get())) {
        _fail("VERIFY_SHOP: no pude instanciar ShopScreen");
        return;
    }
    // The screen makes any node its scene lacks so that the game still works; the check is of
    // the scene file, so it looks before the screen has had a chance to repair it.
    _scene_complete = key_nodes_present(*node);
    _shop_id = get_tree()->get_root()->add_child_node(std::move(node))->get_instance_id();
}

void ShopSmokeTest::_process(double) {
    if (_done || ++_frames < 2) return;  // the frame in which the shop was added, and one more
    _check();
}

void ShopSmokeTest::_check() {
    _done = true;
    eng::Node* shop = eng::Node::from_instance_id(_shop_id);
    if (!shop || !_scene_complete || !key_nodes_present(*shop)) {
        _fail("VERIFY_SHOP: faltan nodos clave de la tienda");
        return;
    }
    auto* grid = static_cast<eng::GridContainer*>(shop->get_node(GRID_PATH));
    auto* label = static_cast<eng::Label*>(shop->get_node(LABEL_PATH));
    int cards = 0;
    for (const auto& c : grid->get_children())
        if (!c->is_queued_for_deletion()) ++cards;
    // A shop with no card to buy from is broken however its nodes look.
    if (cards == 0) {
        _fail("VERIFY_SHOP: la tienda no construyo ninguna carta");
        return;
    }
    _out << "VERIFY_SHOP_OK cards=" << cards << " diamonds_label=" << label->get_text() << '\n';
    _out.flush();
    get_tree()->quit(0);
}

}  // namespace game
