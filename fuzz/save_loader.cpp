// Fuzzes the run save loader: whatever bytes lie in the save file, loading never crashes; a run
// that loads lies inside every clamp, keeps playing, and loading it a second time changes nothing.
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Notation.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

using namespace eng;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The tutorial file is not the target here; skipping it keeps runs fast.
class FuzzRunState : public game::RunState {
public:
    bool save_progression() override { return true; }
};

struct Services {
    std::unique_ptr<SceneTree> tree;
    FuzzRunState* rs = nullptr;
    std::string save_path;
};

std::string& user_dir() {
    static std::string dir;
    return dir;
}

void remove_user_dir() {
    std::error_code ec;
    if (!user_dir().empty()) std::filesystem::remove_all(user_dir(), ec);
}

Services& services() {
    static Services s = [] {
        set_log_sink([](LogLevel, const std::string&) {});
        std::error_code ec;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string dir = (base / "fuzz-save-XXXXXX").string();
        check(mkdtemp(dir.data()) != nullptr);
        user_dir() = dir;
        std::atexit(remove_user_dir);
        OS::init_for_tests(dir, "");
        Services out;
        out.tree = std::make_unique<SceneTree>();
        auto* data = out.tree->add_service(std::make_unique<game::GameData>());
        out.tree->add_service(std::make_unique<game::ElementData>(data));
        auto rs = std::make_unique<FuzzRunState>();
        rs->set_name("RunState");
        out.rs = out.tree->add_service(std::move(rs));
        out.save_path = out.rs->get_save_storage_path();
        std::filesystem::create_directories(std::filesystem::path(out.save_path).parent_path());
        return out;
    }();
    return s;
}

void check_sound(game::RunState& r) {
    check(r.max_lives >= 1 && r.lives >= 0 && r.lives <= r.max_lives);
    for (int v : {r.gold, r.diamonds, r.get_persisted_gold(), r.get_current_battle_start_gold(),
                  r.next_battle_start_gold_bonus})
        check(v >= 0 && v <= game::RunState::CURRENCY_MAX);
    check(r.world >= 1 && !r.unlocked_stages.empty());
    for (int s : r.unlocked_stages) check(s > 0);
    for (int v : {r.nodes_done, r.total_kills, r.last_battle_diamonds_gained, r.current_node_lives_lost})
        check(v >= 0);
    double f = r.current_battle_replay_diamond_fraction;
    check(std::isfinite(f) && f >= 0.0 && f <= 1.0);
    for (const auto& [k, v] : r.tower_upgrades) {
        check(k.is_string() && !k.as_string().empty() && v.as_dict().size() == 5);
        for (const auto& [m, x] : v.as_dict()) check(x.is_float() && std::isfinite(x.as_float()) && x.as_float() > 0);
    }
    for (const auto& [k, v] : r.tower_upgrade_levels) check(k.is_string() && v.is_int() && v.as_int() >= 0);
    for (const auto& [k, v] : r.node_stars) check(k.is_int() && k.as_int() >= 0 && v.is_int() && v.as_int() <= 3);
    for (const std::string& t : r.debug_unlocked_towers_override) check(!t.empty());
    check(!(r.tutorial_completed && r.is_first_play));

    // The run goes on over whatever was loaded.
    r.refresh_map_availability();
    (void)r.get_total_stars();
    (void)r.get_current_battle_number();
    (void)r.get_unlocked_towers();
    if (r.current_node_id >= 0) r.enter_node(r.current_node_id, "combat");
    r.complete_node(r.current_node_id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Services& s = services();
    game::RunState& rs = *s.rs;
    rs.reset_all_progress();  // each input starts from the same state
    {
        std::ofstream out(s.save_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (!rs.load_progress()) return 0;

    // The map flags, the node cache and the stars follow the map's own refresh, which a garbled
    // map (repeated ids, say) may move again; everything else is settled by the first load.
    auto settled = [&rs] {
        Dictionary p = rs._build_save_payload();
        for (const char* k : {"map_data", "node_cache", "node_stars"}) p.erase(Variant(k));
        return notation::write(Variant(p));
    };
    std::string once = settled();
    rs._apply_save_payload(rs._build_save_payload());
    check(settled() == once);
    check_sound(rs);
    return 0;
}
