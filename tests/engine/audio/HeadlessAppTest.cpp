// A headless application run drives the shared mixer through SDL's dummy driver: a player's
// sound ends and `finished` reaches the tree, with nothing heard.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioStreamPlayer.hpp"
#include "engine/audio/AudioTestUtil.hpp"
#include "engine/platform/App.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;

TEST(HeadlessApp, PlayersFinishThroughTheDummyDevice) {
    AppOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 64;
    App app(o);
    ASSERT_TRUE(app.init());
    SceneTree tree;
    auto* p = tree.get_root()->add_child(std::make_unique<AudioStreamPlayer>("Beep"));
    int finished = 0;
    p->finished.connect([&] { ++finished; });
    p->set_stream(audiotest::tone(880, 22050, 0.08));
    p->play();
    tree.set_paused(true);  // delivered by the loop's audio update even so
    auto start = std::chrono::steady_clock::now();
    while (finished == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        app.frame(tree, 1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->is_playing());
}
