// A service tree with AudioManager on its own mixer at 22050 Hz (one output frame per tone
// sample at pitch 1), a temporary user and data folder, and a hand-driven real-time clock.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioTestUtil.hpp"
#include "engine/core/OS.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/ServiceTreeFixture.hpp"

namespace game::testing {

class AudioRig : public ServiceTreeFixture {
protected:
    static constexpr int RATE = 22050;
    // Right after a (re)start the mixer reports about one source frame, in seconds.
    static constexpr double START_POS = 1e-4;

    // `args` reach OS (for example {"--headless"}).
    void start(const std::vector<std::string>& args = {}) {
        eng::OS::init_for_tests(root_ + "/user", data_dir_, args);
        start_services();
        audio = tree_->add_service(std::make_unique<AudioManager>(server));
        audio->set_clock_for_tests([this] { return now_ms; });
        audio->rng().set_seed(1234);
    }

    // One game frame: the device's share of sound, then the tree and the mixer's events.
    std::vector<float> frame(double dt = 1.0 / 60) {
        auto out = audiotest::render(server, static_cast<int>(std::lround(dt * RATE)));
        tree_->process_frame(dt);
        server.update(dt);
        return out;
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    std::string user_file(const std::string& rel) const { return root_ + "/user/" + rel; }
    std::string data_file(const std::string& rel) const { return data_dir_ + "/" + rel; }

    // A WAV file of a sine (any extension: sound files load by content).
    void write_wav(const std::string& rel, double hz, double seconds, int rate = RATE) {
        write_text(data_file(rel), audiotest::make_wav(audiotest::sine16(hz, rate, seconds, 0.5), rate, 1));
    }

    eng::AudioServer server{RATE};
    AudioManager* audio = nullptr;
    uint64_t now_ms = 100000;
};

}  // namespace game::testing
