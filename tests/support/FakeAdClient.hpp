// A scripted rewarded-video client: records every call and lets a test deliver each callback
// whenever it likes, in any order, with or without an error record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/services/AdClient.hpp"

namespace game::testing {

// Calls from the code under test only leave a line in `calls`; nothing is answered by itself. The
// test plays the answer with the callback methods, which push a named event through events(). They
// do not check `calls`, so an event can also come for a video that was never loaded or shown.
class FakeAdClient : public AdClient {
public:
    bool entry_point = true;
    bool types = true;
    std::vector<std::string> calls;  // "configure:test", "initialize", "load:<unit>", "show:<v>", "destroy:<v>"

    bool has_entry_point() const override { return entry_point; }
    bool load_types() override { return types; }
    void set_request_configuration(bool test_device) override {
        calls.push_back(test_device ? "configure:test" : "configure:default");
    }
    void initialize() override { calls.push_back("initialize"); }
    void load_rewarded(const std::string& unit) override { calls.push_back("load:" + unit); }
    void show(int64_t v) override { calls.push_back("show:" + std::to_string(v)); }
    void destroy(int64_t v) override { calls.push_back("destroy:" + std::to_string(v)); }

    // Matches by prefix: "load:" counts loads of every unit, but "show:1" also counts a call for
    // video 12.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    // ---- callbacks ----
    void initialised() { events().push("initialization_complete"); }
    void loaded(int64_t video) { events().push("loaded", video_rec(video)); }
    // No message: the error record is null. A message: {"message": text}.
    void load_failed(std::optional<std::string> message = std::nullopt) {
        // A failed load has no video to name, so the record carries -1 as its id.
        events().push("failed_to_load", error_rec(-1, message));
    }
    void shown(int64_t video) { events().push("shown_full_screen", video_rec(video)); }
    void dismissed(int64_t video) { events().push("dismissed", video_rec(video)); }
    void show_failed(int64_t video, std::optional<std::string> message = std::nullopt) {
        events().push("failed_to_show", error_rec(video, message));
    }
    void earned(int64_t video) { events().push("user_earned_reward", video_rec(video)); }

private:
    static eng::Dictionary video_rec(int64_t v) { return eng::Dictionary{{eng::Variant("video"), eng::Variant(v)}}; }
    // The "error" key is set in both cases: without a message it holds a null Variant, so the key
    // is present but empty. An empty text still counts as a message and gives a record.
    static eng::Dictionary error_rec(int64_t v, const std::optional<std::string>& message) {
        eng::Dictionary d = video_rec(v);
        d.set("error", message ? eng::Variant(eng::Dictionary{{eng::Variant("message"), eng::Variant(*message)}})
                               : eng::Variant());
        return d;
    }
};

}  // namespace game::testing
