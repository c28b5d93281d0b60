// The SDL audio device pulling the mixer on its own thread (the dummy driver, as in headless
// runs), and the silent fallback when no device opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioTestUtil.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SdlAudioDevice.hpp"

using namespace eng;
using Clock = std::chrono::steady_clock;

TEST(AudioDevice, DummyDriverRunsTheMixerInRealTime) {
    AudioServer server;
    SdlAudioDevice device(server);
    ASSERT_EQ(device.open(true), Error::OK);
    EXPECT_EQ(device.get_driver_name(), "dummy");
    EXPECT_FALSE(server.is_self_clocked());

    auto v = server.create_voice();
    int fired = 0;
    server.voice_set_finished_callback(v, [&] { ++fired; });
    auto start = Clock::now();
    server.voice_play(v, audiotest::tone(440, 22050, 0.2));
    // The game loop: update once a frame until the sound ends (bounded wait).
    while (fired == 0 && Clock::now() - start < std::chrono::seconds(3)) {
        server.update(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(fired, 1);
    EXPECT_GT(took, 0.15);  // the device's pace, not the game's
    EXPECT_LT(took, 1.5);

    device.close();
    EXPECT_FALSE(device.is_open());
    EXPECT_TRUE(server.is_self_clocked());  // sounds keep their time without the device
}

TEST(AudioDevice, NoDriverLeavesTheMixerRunningSilently) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    AudioServer server;
    SdlAudioDevice device(server);
    LogCapture log;
    EXPECT_NE(device.open(false), Error::OK);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(device.is_open());
    EXPECT_TRUE(server.is_self_clocked());
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");

    auto v = server.create_voice();
    server.voice_play(v, audiotest::tone(440, 22050, 0.1));
    for (int i = 0; i < 7; ++i) server.update(1.0 / 60);
    EXPECT_FALSE(server.voice_is_playing(v));
    EXPECT_TRUE(server.voice_take_finished(v));
}
