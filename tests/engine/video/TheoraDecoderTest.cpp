// Ogg Theora decoding over files the test authors itself: sizes, rates, lengths and colours,
// a sound track skipped, and every kind of file that must fail at open.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/video/TheoraDecoder.hpp"
#include "engine/video/TheoraTestUtil.hpp"
#include "support/TestArtifacts.hpp"

using namespace eng;
using namespace videotest;

using testfiles::case_artifact;

namespace {
// Expects a decoder standing on frame 0, just after open() or rewind(); called later, it would
// count too few frames.
int decode_all(TheoraDecoder& d) {
    int frames = 1;  // frame 0 comes with open()
    while (d.decode_next_frame()) ++frames;
    return frames;
}
}  // namespace

TEST(TheoraDecoder, ReadsSizeRateLengthAndEveryFrame) {
    // The encoder pads coded sizes to multiples of 16, so 50x30 is stored as 64x32 and the decoder
    // has to crop it. The last two clips store more chroma samples than the default 4:2:0, which
    // changes how colour is looked up for each pixel.
    const VideoClip clips[] = {
        {64, 48, 24, 48, false},
        {50, 30, 30, 15, true},  // picture smaller than the coded frame, and a sound track
        {16, 16, 24, 1, false},  // a single frame
        {40, 24, 25, 10, false, TH_PF_422},
        {40, 24, 25, 10, false, TH_PF_444},
    };
    for (const auto& sp : clips) {
        SCOPED_TRACE(testing::Message() << sp.pic_w << "x" << sp.pic_h << " " << sp.frames << " frames");
        auto p = case_artifact("video", "clip.ogv", encode_theora(sp));
        TheoraDecoder d;
        ASSERT_EQ(d.open(p), Error::OK);
        EXPECT_EQ(d.get_width(), sp.pic_w);
        EXPECT_EQ(d.get_height(), sp.pic_h);
        EXPECT_DOUBLE_EQ(d.get_fps(), sp.fps);
        EXPECT_EQ(d.get_frame_count(), sp.frames);
        EXPECT_NEAR(d.get_duration(), double(sp.frames) / sp.fps, 1e-9);
        EXPECT_EQ(d.get_frame_index(), 0);
        ASSERT_EQ(d.get_rgba().size(), size_t(sp.pic_w * sp.pic_h * 4));
        // Frame 0 is red, converted from YCbCr.
        const auto& px = d.get_rgba();
        // Takes the first, middle and last pixel; / 4 * 4 rounds the middle down to a pixel's
        // first byte. All three avoid the noise in the top right quarter: at 64x48 the middle is
        // pixel 1536, which is row 24, column 0, just below it.
        for (size_t i : {size_t(0), px.size() / 2 / 4 * 4, px.size() - 4}) {
            EXPECT_NEAR(px[i], 255, 8);
            EXPECT_NEAR(px[i + 1], 0, 8);
            EXPECT_NEAR(px[i + 2], 0, 8);
            EXPECT_EQ(px[i + 3], 255);
        }
        int64_t last = 0;
        int n = 1;
        while (d.decode_next_frame()) {
            // Each call must advance by exactly one frame, so a skipped or repeated frame shows up
            // here and not only in the total.
            EXPECT_EQ(d.get_frame_index(), last + 1);
            last = d.get_frame_index();
            // Grey frames of a known luma: (y - 16) * 255 / 219.
            double grey = (frame_colour(int(last)).y - 16) * 255.0 / 219.0;
            // Chroma is 128 in these frames, so red alone gives the grey level. Frame 1 has luma
            // 47, which gives 31 * 255 / 219, about 36. The margin covers lossy coding.
            EXPECT_NEAR(d.get_rgba()[0], grey, 6);
            ++n;
        }
        EXPECT_EQ(n, sp.frames);
        EXPECT_FALSE(d.decode_next_frame());  // stays at the end

        // Rewinding from the end must restore frame 0's picture at once and leave the whole clip
        // to be decoded again.
        ASSERT_EQ(d.rewind(), Error::OK);
        EXPECT_EQ(d.get_frame_index(), 0);
        EXPECT_NEAR(d.get_rgba()[0], 255, 8);
        EXPECT_EQ(decode_all(d), sp.frames);
    }
}

TEST(TheoraDecoder, FilesThatCannotPlayFailAtOpenWithOneLogLine) {
    auto good = encode_theora({});
    std::string vorbis_only;  // an Ogg file without video: the good file's pages with the Theora
    {
        VideoClip with_sound;
        with_sound.sound_track = true;
        with_sound.frames = 2;
        vorbis_only = encode_theora(with_sound);
        // Drop the first page (the Theora stream's start): what remains opens with the sound's.
        size_t first_len = 27 + static_cast<unsigned char>(vorbis_only[26]);
        // An Ogg page is a 27-byte header, a table of segment lengths whose count is in byte 26,
        // then the body, as long as those lengths added up. The first page holds Theora's 42-byte
        // identification header in one segment: 27 + 1 + 42 = 70 bytes.
        for (int s = 0; s < static_cast<unsigned char>(vorbis_only[26]); ++s)
            first_len += static_cast<unsigned char>(vorbis_only[27 + s]);
        vorbis_only = vorbis_only.substr(first_len);
    }
    // The explicit length keeps the zero bytes, which would otherwise end the string. The literal
    // is split because the f of "ftyp" is a hex digit and would be read as part of the \x18
    // escape.
    std::string mp4("\0\0\0\x18" "ftypmp42\0\0\0\0mp42isom", 24);
    mp4 += std::string("\0\0\0\x08" "free", 8) + std::string(200000, '\x21');
    struct Case { const char* name; std::string bytes; Error expect; };
    // The two cuts fail differently. 40 bytes end inside the 70-byte first page, so no video
    // stream is found; 300 bytes contain that page, so the stream is known but its remaining
    // headers are incomplete.
    const Case cases[] = {
        {"empty.ogv", "", Error::ERR_FILE_CORRUPT},
        {"movie.mp4", mp4, Error::ERR_INVALID_DATA},
        {"random.ogv", std::string(5000, '\x5a'), Error::ERR_INVALID_DATA},
        {"sound_only.ogg", vorbis_only, Error::ERR_INVALID_DATA},
        {"cut_in_first_page.ogv", good.substr(0, 40), Error::ERR_INVALID_DATA},
        {"cut_in_headers.ogv", good.substr(0, 300), Error::ERR_FILE_CORRUPT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = case_artifact("video", c.name, c.bytes);
        // Capture is new for each case and starts after the file is written, so the count below
        // covers just this decoder. It also shows that decode_next_frame() on a closed decoder
        // logs nothing more.
        LogCapture log;
        TheoraDecoder d;
        EXPECT_EQ(d.open(p), c.expect);
        EXPECT_FALSE(d.is_open());
        EXPECT_FALSE(d.decode_next_frame());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(p));
    }
    LogCapture log;
    TheoraDecoder d;
    EXPECT_EQ(d.open(std::string(TEST_ARTIFACTS_DIR) + "/video/missing.ogv"), Error::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(d.open(std::string(TEST_ARTIFACTS_DIR) + "/video"), Error::ERR_FILE_NOT_FOUND);  // a folder
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(TheoraDecoder, TruncatedOrDamagedDataPlaysWhatIsThereAndEnds) {
    VideoClip sp;
    sp.frames = 96;
    auto good = encode_theora(sp);
    {
        TheoraDecoder d;
        // The headers are at the front of the file, so half of it still opens.
        ASSERT_EQ(d.open(case_artifact("video", "half.ogv", good.substr(0, good.size() / 2))), Error::OK);
        EXPECT_LT(d.get_frame_count(), 96);
        EXPECT_GT(d.get_frame_count(), 0);
        int n = decode_all(d);
        EXPECT_LE(n, 96);
        EXPECT_GE(n, d.get_frame_count());  // the count reads only complete pages
    }
    {
        std::string bad = good;
        // Starting a third of the way in leaves the headers whole. The bytes come from the index,
        // so every run damages the file in the same way.
        for (size_t i = bad.size() / 3; i < bad.size() / 3 + 400; ++i) bad[i] = char(i * 131);
        TheoraDecoder d;
        ASSERT_EQ(d.open(case_artifact("video", "damaged.ogv", bad)), Error::OK);
        int n = decode_all(d);
        // How many frames survive the damage isn't fixed, so only the bounds are checked; the loop
        // must also come to an end.
        EXPECT_GT(n, 0);
        EXPECT_LE(n, 96);
    }
}
