// Cost of one device block (1024 frames at 44.1 kHz, ~23 ms of sound) with a full pool of
// effects at assorted pitches and a looping stereo track: the time the audio thread holds the
// mixer's lock, which is the longest a game-thread call can wait.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStreamPCM.hpp"

using namespace eng;

static std::shared_ptr<AudioStreamPCM> make_tone(int rate, bool stereo, double seconds) {
    int n = static_cast<int>(rate * seconds);
    std::vector<int16_t> s(n * (stereo ? 2 : 1));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(12000 * std::sin(i * 0.05));
    return AudioStreamPCM::from_samples(std::move(s), rate, stereo);
}

static void BM_MixBlock(benchmark::State& state) {
    AudioServer server;
    const int voices = static_cast<int>(state.range(0));
    auto music = make_tone(44100, true, 4.0);
    music->set_loop_mode(AudioStreamPCM::LoopMode::Forward);
    server.voice_play(server.create_voice(), music);
    auto sfx = make_tone(22050, false, 2.0);
    sfx->set_loop_mode(AudioStreamPCM::LoopMode::Forward);
    for (int i = 0; i < voices; ++i) {
        auto v = server.create_voice();
        server.voice_set_pitch_scale(v, 0.8 + 0.05 * i);
        server.voice_set_volume_db(v, -12.0);
        server.voice_play(v, sfx);
    }
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        server.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBlock)->Arg(0)->Arg(12)->Arg(32);

BENCHMARK_MAIN();
