// The balance of world 1, played as a careful player would: every battle of the stage in order,
// each in its real scene (the battle scene, the boss arena for the boss node) on a run seeded as
// --battle-test=N seeds it, headless, the run's 20 lives, speed 3 from the first wave.
//
// The player: before the first wave, the battle's start gold buys mages, each on the free build
// cell whose reach covers the most road, the unlocked mages in grimoire order in turn; while the
// battle runs, every 30 frames (1.5 s of the game clock at 3x), the gold that came in buys the
// next mages the same way. Every diamond drop is collected as it falls. After each won battle the
// reward chooser's diamond card is taken. Before each battle every diamond earned so far
// (completion, drops, reward cards; no videos, no packs) goes to the cheapest Ataque level of a
// mage that battle offers.
//
// The stage is played on three seeds of the battles' random draws (wave queues, spawn routes,
// drops), one road per seed. Per battle it prints: on how many seeds it was won, the lives left on
// each, kills and leaks (means), the diamonds earned before it (mean), the upgrades they bought
// (first seed), then the cheapest upgrade set found that wins on all three seeds: uniform shop
// levels (0 to 15) of Ataque, of Ataque and each mage's fourth upgrade, and of all four, each
// searched by halving for its lowest winning level, the cheapest of them then lowered one level
// at a time (24 tries at most) wherever every seed is still won. The roads, then the searches of
// the twelve battles, run side by side in worker processes (BALANCE_JOBS, by default the
// processor count up to 8); nothing is drawn.
//
// Not a test: it reports. A stage in which no enemy is ever killed measured nothing (the set-up is
// broken): the program then exits with 1.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/GameSetup.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/rewards/RewardChoiceGenerator.hpp"
#include "game/scenes/BattleScenes.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ShopCharacterDef.hpp"
#include "game/services/TowerDef.hpp"
#include "game/ui/HUD.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSpeedSlot = 2;             // the HUD's 3x
constexpr int kBuyEveryFrames = 30;       // half a second of frames (1.5 s of the game clock at 3x)
constexpr int kLoweringTries = 24;
constexpr long kFrameCap = 60L * 60 * 12;  // 12 minutes of frames: a battle that runs longer is lost
// Each battle is played on these seeds of its random draws (wave queues, spawn routes, drops):
// a result holds for all of them or it is reported as it fell on each.
constexpr uint64_t kSeeds[] = {20260101, 20260202, 20260303};
constexpr int kSeedCount = 3;

// Shop levels: "tower:kind" -> level.
using Levels = std::map<std::string, int>;

struct Outcome {
    bool won = false;
    int lives = 0, max_lives = 0, kills = 0, leaks = 0, mages = 0, diamonds = 0, reward = 0;
    long frames = 0;
    std::string type;
    std::vector<std::string> unlocked;
};

std::string g_data_dir;
std::string g_scratch;  // user folder of the look-ups that seed a run but play nothing

// One battle in a fresh tree over a fresh user folder.
Outcome play_battle(int battle, const Levels& levels, uint64_t seed) {
    Outcome out;
    std::string root = (std::filesystem::temp_directory_path() / "bench-balance-XXXXXX").string();
    if (!mkdtemp(root.data())) return out;
    std::filesystem::create_directories(root + "/user");
    eng::OS::init_for_tests(root + "/user", g_data_dir);
    {
        auto tree = std::make_unique<eng::SceneTree>();
        tree->set_viewport_size({1536, 1024});
        game::add_services(*tree);
        game::register_battle_scenes(tree->scenes());
        // The screens a battle leads to, as plain stand-ins: the count ends at the battle's end.
        for (const char* path : {"scenes/Map", "scenes/BattleVictory", "scenes/Victory", "scenes/GameOver"})
            tree->scenes().add(path, [path] { return std::make_unique<eng::Node>(std::string(path).substr(7)); });
        auto* rs = tree->service<game::RunState>("RunState");
        auto* gd = tree->service<game::GameData>("GameData");
        rs->is_first_play = rs->is_first_battle = false;
        rs->tutorial_completed = rs->battle_tutorial_completed = true;
        const eng::Dictionary node = game::BattleDebugBootstrap::seed_run_for_battle(rs, battle);
        out.type = node.get("type", eng::Variant("combat")).as_string();
        for (const auto& [key, level] : levels) {
            const size_t colon = key.find(':');
            const std::string tower = key.substr(0, colon), kind = key.substr(colon + 1);
            const game::UpgradeMultipliers m =
                game::GameData::get_shop_upgrade_multipliers(gd->get_shop_upgrade_def(tower, kind));
            for (int i = 0; i < level; ++i) rs->grant_tower_upgrade(tower, kind, m);
        }
        out.unlocked = rs->get_unlocked_towers();
        out.max_lives = rs->max_lives;
        const bool boss = out.type == "boss";
        const char* path = boss ? game::BossArena::SCENE_PATH : game::CombatScene::SCENE_PATH;
        std::unique_ptr<eng::Node> made = tree->scenes().instantiate(path);
        auto* scene = dynamic_cast<game::CombatScene*>(made.get());
        if (!scene) return out;
        scene->combat->seed_on_enter = seed;
        tree->set_current_scene_now(std::move(made), path);
        game::CombatManager* cm = scene->combat;
        if (boss) dynamic_cast<game::BossArena*>(scene)->_on_boss_intro_video_finished();
        for (int i = 0; i < 900 && scene->hud->is_intro_locked(); ++i) tree->process_frame(kFrame);

        // Road samples every 8 px: a cell's worth is the road its mage reaches.
        std::vector<eng::Vector2> road;
        for (const game::WorldRoute& route : cm->get_path_routes())
            for (size_t i = 0; i + 1 < route.size(); ++i) {
                const int steps = std::max(1, static_cast<int>(route[i].distance_to(route[i + 1]) / 8.0));
                for (int k = 0; k < steps; ++k)
                    road.push_back(route[i] + (route[i + 1] - route[i]) * (double(k) / steps));
            }
        std::vector<std::string> kinds;
        for (const std::string& t : out.unlocked)
            if (gd->find_shop_character_for_tower(t)) kinds.push_back(t);
        auto buy_mages = [&] {
            while (!kinds.empty()) {
                const std::string& kind = kinds[static_cast<size_t>(out.mages) % kinds.size()];
                const game::TowerDef def = game::TowerDef::from(kind, gd->get_tower_base_data(kind));
                if (rs->gold < def.cost) return;
                const double reach = def.range * game::TowerDef::CELL_SIZE;
                game::CellId best = game::INVALID_CELL;
                int best_value = 0;
                for (const auto& [cell, stand] : cm->build_cell_centers) {
                    if (cm->get_tower_at(cell)) continue;
                    int value = 0;
                    for (const eng::Vector2& p : road)
                        if (p.distance_to(stand) <= reach) ++value;
                    if (value > best_value) best_value = value, best = cell;
                }
                if (best_value == 0 || !cm->place_tower(kind, best)) return;
                ++out.mages;
            }
        };
        buy_mages();
        cm->life_leaked.connect([&out](int) { ++out.leaks; });
        const int kills_before = rs->total_kills, diamonds_before = rs->diamonds;
        if (!cm->is_started) scene->hud->_on_start_pressed();
        scene->hud->_on_speed_slot_pressed(kSpeedSlot);
        for (; out.frames < kFrameCap && !cm->is_done && !cm->is_over; ++out.frames) {
            tree->process_frame(kFrame);
            if (cm->is_done || cm->is_over) break;
            cm->collect_all_diamond_drops();
            if (out.frames % kBuyEveryFrames == 0) buy_mages();
        }
        out.won = cm->is_done && rs->lives > 0;
        out.lives = rs->lives;
        out.kills = rs->total_kills - kills_before;
        cm->collect_all_diamond_drops();  // the completion drops of a won battle
        out.diamonds = rs->diamonds - diamonds_before;
        // The reward chooser after a won battle: its diamond card.
        if (out.won && !boss) {
            eng::RandomNumberGenerator rng;
            rng.set_seed(seed);
            const eng::Array cards = game::RewardChoiceGenerator(rs, gd, "combat", &rng)._generate_reward_choices();
            for (const eng::Variant& c : cards)
                if (c.get("claim_type", eng::Variant("")).as_string() == "diamonds") {
                    out.reward = static_cast<int>(c.get("amount", eng::Variant(0)).as_int(0));
                    break;
                }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return out;
}

// The mages a run seeded for the battle offers.
std::vector<std::string> unlocked_for(int battle) {
    eng::OS::init_for_tests(g_scratch, g_data_dir);
    eng::SceneTree tree;
    game::add_services(tree);
    auto* rs = tree.service<game::RunState>("RunState");
    game::BattleDebugBootstrap::seed_run_for_battle(rs, battle);
    return rs->get_unlocked_towers();
}

// ---------------------------------------------------------------- shop prices and names

struct ShopUpgrade {
    std::string tower, kind, tag, mage;
    int base_cost = 0;
};

std::vector<ShopUpgrade> g_shop;  // every upgrade of the six active shop mages, in shop order

void read_shop() {
    eng::OS::init_for_tests(g_scratch, g_data_dir);
    eng::SceneTree tree;
    game::add_services(tree);
    auto* gd = tree.service<game::GameData>("GameData");
    for (const std::string& tower : game::BattleDebugBootstrap::FULL_GRIMOIRE_TOWER_IDS())
        if (const game::ShopCharacterDef* c = gd->find_shop_character_for_tower(tower))
            for (const game::ShopUpgradeDef& u : c->upgrades) g_shop.push_back({tower, u.kind, u.tag, c->name, u.base_cost});
}

const ShopUpgrade* shop_upgrade(const std::string& key) {
    for (const ShopUpgrade& u : g_shop)
        if (u.tower + ":" + u.kind == key) return &u;
    return nullptr;
}

// Diamonds to buy levels 0 -> level of one upgrade.
int price_to(const ShopUpgrade& u, int level) {
    int sum = 0;
    for (int l = 0; l < level; ++l) sum += game::GameData::get_shop_upgrade_cost(u.base_cost, l);
    return sum;
}

int price(const Levels& levels) {
    int sum = 0;
    for (const auto& [key, level] : levels)
        if (const ShopUpgrade* u = shop_upgrade(key)) sum += price_to(*u, level);
    return sum;
}

std::string describe(const Levels& levels) {
    std::string out;
    std::string mage;
    for (const ShopUpgrade& u : g_shop) {
        auto it = levels.find(u.tower + ":" + u.kind);
        if (it == levels.end() || it->second == 0) continue;
        if (u.mage != mage) {
            out += (out.empty() ? "" : "; ") + u.mage + " ";
            mage = u.mage;
        } else {
            out += ", ";
        }
        out += u.tag + " " + std::to_string(it->second);
    }
    return out.empty() ? "none" : out;
}

// The upgrades of the unlocked mages: Ataque only (0), Ataque and the fourth upgrade (1), all four (2).
std::vector<std::string> family(const std::vector<std::string>& unlocked, int which) {
    std::vector<std::string> keys;
    for (const std::string& tower : unlocked) {
        int index = 0;
        for (const ShopUpgrade& u : g_shop) {
            if (u.tower != tower) continue;
            const bool fourth = index == 3;
            if (u.kind == "damage" || (which >= 1 && fourth) || which >= 2) keys.push_back(u.tower + ":" + u.kind);
            ++index;
        }
    }
    return keys;
}

// ---------------------------------------------------------------- the search

struct Search {
    bool found = false;
    Levels levels;
    int cost = 0, sims = 0, lives = 0;
};

Search cheapest_winning_set(int battle, const std::vector<std::string>& unlocked) {
    Search s;
    // Won on every seed (the first loss ends the try); `lives` gets the fewest left.
    auto wins = [&](const Levels& l, int* lives = nullptr) {
        int fewest = 1 << 30;
        for (uint64_t seed : kSeeds) {
            ++s.sims;
            const Outcome o = play_battle(battle, l, seed);
            fewest = std::min(fewest, o.lives);
            if (!o.won) return false;
        }
        if (lives) *lives = fewest;
        return true;
    };
    int lives = 0;
    if (wins({}, &lives)) {
        s.found = true;
        s.lives = lives;
        return s;
    }
    for (int f = 0; f < 3; ++f) {
        const std::vector<std::string> keys = family(unlocked, f);
        auto uniform = [&](int level) {
            Levels l;
            for (const std::string& k : keys) l[k] = level;
            return l;
        };
        if (!wins(uniform(game::GameData::SHOP_MAX_UPGRADE_LEVEL))) continue;
        int lo = 0, hi = game::GameData::SHOP_MAX_UPGRADE_LEVEL;  // lo loses, hi wins
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (wins(uniform(mid)) ? hi : lo) = mid;
        }
        const Levels l = uniform(hi);
        int lives = 0;
        if ((!s.found || price(l) < s.cost) && wins(l, &lives))
            s.found = true, s.levels = l, s.cost = price(l), s.lives = lives;
    }
    if (!s.found) return s;
    // Lower single upgrades, the dearest top level first, while the battle is still won (at most
    // kLoweringTries tries: the uniform answer stands where they run out).
    int tries = 0;
    for (bool lowered = true; lowered && tries < kLoweringTries;) {
        lowered = false;
        std::vector<std::pair<int, std::string>> tops;
        for (const auto& [key, level] : s.levels)
            if (level > 0)
                if (const ShopUpgrade* u = shop_upgrade(key))
                    tops.emplace_back(game::GameData::get_shop_upgrade_cost(u->base_cost, level - 1), key);
        std::sort(tops.rbegin(), tops.rend());
        for (const auto& [cost, key] : tops) {
            if (++tries > kLoweringTries) break;
            Levels l = s.levels;
            --l[key];
            int lives = 0;
            if (wins(l, &lives)) {
                s.levels = l;
                s.cost = price(l);
                s.lives = lives;
                lowered = true;
                break;
            }
        }
    }
    return s;
}

// Runs work(i) for i in [0, n) in up to `jobs` worker processes; each returns one text line.
template <class Work>
std::vector<std::string> in_workers(int n, int jobs, Work work) {
    std::vector<std::string> results(static_cast<size_t>(n));
    std::map<pid_t, std::pair<int, int>> running;  // pid -> (task, read end)
    int next = 0;
    auto reap = [&] {
        int status = 0;
        const pid_t pid = wait(&status);
        auto it = running.find(pid);
        if (it == running.end()) return;
        std::string text;
        char buf[4096];
        for (ssize_t r; (r = read(it->second.second, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(r));
        close(it->second.second);
        results[static_cast<size_t>(it->second.first)] = text;
        running.erase(it);
    };
    while (next < n || !running.empty()) {
        if (next < n && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) break;
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const std::string text = work(next);
                for (size_t off = 0; off < text.size();) {
                    const ssize_t w = write(fds[1], text.data() + off, text.size() - off);
                    if (w <= 0) break;
                    off += static_cast<size_t>(w);
                }
                close(fds[1]);
                _exit(0);
            }
            close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
        } else {
            reap();
        }
    }
    return results;
}

// One road through the stage on one seed: each battle with what the battles before it paid for.
// One line per battle: won, lives, max lives, kills, leaks, mages, diamonds earned before it, node
// type, the upgrades bought (tab-separated).
std::string road(uint64_t seed, int battles) {
    std::string out;
    Levels owned;
    int earned = 0, spent = 0;
    for (int n = 1; n <= battles; ++n) {
        // Every diamond to the cheapest Ataque level of a mage this battle offers.
        const std::vector<std::string> unlocked = unlocked_for(n);
        for (;;) {
            const ShopUpgrade* pick = nullptr;
            int pick_cost = 0;
            for (const std::string& tower : unlocked) {
                const ShopUpgrade* u = shop_upgrade(tower + ":damage");
                if (!u || owned[tower + ":damage"] >= game::GameData::SHOP_MAX_UPGRADE_LEVEL) continue;
                const int c = game::GameData::get_shop_upgrade_cost(u->base_cost, owned[tower + ":damage"]);
                if (!pick || c < pick_cost) pick = u, pick_cost = c;
            }
            if (!pick || earned - spent < pick_cost) break;
            ++owned[pick->tower + ":damage"];
            spent += pick_cost;
        }
        const Outcome o = play_battle(n, owned, seed);
        char line[256];
        std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t", o.won ? 1 : 0, o.lives, o.max_lives, o.kills,
                      o.leaks, o.mages, earned, o.type.c_str());
        out += line + describe(owned) + "\n";
        earned += o.diamonds + o.reward;
    }
    return out;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1) parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

}  // namespace

int main() {
    // The game's own log lines (the save of every seeded run, the missing boss videos) would
    // bury the table.
    eng::set_log_sink([](eng::LogLevel, const std::string&) {});
    g_data_dir = std::string(GAME_SOURCE_DIR) + "/data";
    g_scratch = (std::filesystem::temp_directory_path() / "bench-balance-XXXXXX").string();
    if (!mkdtemp(g_scratch.data())) return 1;
    game::register_classes();
    read_shop();
    const int battles = game::BattleDebugBootstrap::get_total_battle_count();
    const char* env = std::getenv("BALANCE_JOBS");
    const int jobs =
        std::max(1, env ? std::atoi(env) : std::min(8, static_cast<int>(std::thread::hardware_concurrency())));
    const auto t0 = std::chrono::steady_clock::now();

    // The roads of the seeds side by side, then the searches of the battles side by side.
    const std::vector<std::string> roads =
        in_workers(kSeedCount, jobs, [&](int i) { return road(kSeeds[static_cast<size_t>(i)], battles); });
    std::vector<std::vector<std::vector<std::string>>> rows(static_cast<size_t>(battles));  // battle, seed, fields
    for (const std::string& r : roads) {
        const std::vector<std::string> lines = split(r, '\n');
        for (int n = 0; n < battles && n < static_cast<int>(lines.size()); ++n)
            rows[static_cast<size_t>(n)].push_back(split(lines[static_cast<size_t>(n)], '\t'));
    }
    const double road_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::vector<std::string> found = in_workers(battles, jobs, [&](int i) {
        const Search s = cheapest_winning_set(i + 1, unlocked_for(i + 1));
        if (!s.found) return std::string("none up to level 15 (") + std::to_string(s.sims) + " runs)";
        return describe(s.levels) + " (" + std::to_string(s.cost) + " diamonds, " + std::to_string(s.lives) +
               " lives left at least; " + std::to_string(s.sims) + " runs)";
    });
    const double total_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    bool something_died = false;
    std::printf("| battle | node | won | lives left | kills / leaks | diamonds by then | upgrades bought | "
                "cheapest winning set |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int n = 0; n < battles; ++n) {
        const auto& seeds = rows[static_cast<size_t>(n)];
        int won = 0, kills = 0, leaks = 0, earned = 0;
        std::string lives, type = "?", bought = "?";
        for (const auto& f : seeds) {
            if (f.size() < 9) continue;
            won += std::atoi(f[0].c_str());
            lives += (lives.empty() ? "" : ", ") + f[1];
            kills += std::atoi(f[3].c_str());
            leaks += std::atoi(f[4].c_str());
            earned += std::atoi(f[6].c_str());
            if (std::atoi(f[3].c_str()) > 0) something_died = true;
            type = f[7];
            if (bought == "?") bought = f[8];
        }
        const int k = std::max<int>(1, static_cast<int>(seeds.size()));
        std::printf("| %d | %s | %d / %zu | %s | %d / %d | %d | %s | %s |\n", n + 1, type.c_str(), won, seeds.size(),
                    lives.c_str(), kills / k, leaks / k, earned / k, bought.c_str(), found[static_cast<size_t>(n)].c_str());
    }
    std::printf("\n%d battles on %d seeds; roads %.0f s, searches %.0f s, on %d worker processes\n", battles,
                kSeedCount, road_s, total_s - road_s, jobs);
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
    // A stage in which no mage ever kills measures nothing: the set-up is broken.
    if (!something_died) {
        std::fprintf(stderr, "[bench_balance] FAILED: no enemy was killed in any battle\n");
        return 1;
    }
    return 0;
}
