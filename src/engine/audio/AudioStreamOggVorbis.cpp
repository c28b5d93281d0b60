/*
 * Checks an Ogg Vorbis file once with a throwaway decoder, then lets each playback decode the same
 * shared bytes through a decoder of its own. libvorbisfile reaches those bytes through the
 * callbacks below, which treat a MemSource as an open file. A playback whose decoder did not open,
 * or that died from an error or too many fruitless reads, answers every read() with 0.
 */
#include "engine/audio/AudioStreamOggVorbis.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.hpp"

namespace eng {

namespace {

// Read head over the shared bytes for libvorbisfile's callbacks.
struct MemSource {
    std::shared_ptr<const std::string> bytes;
    size_t pos = 0;
};

// Counts like fread: whole items copied, 0 at the end. pos never passes the size, so the
// subtraction cannot wrap.
size_t mem_read(void* ptr, size_t size, size_t nmemb, void* src) {
    auto* m = static_cast<MemSource*>(src);
    if (size == 0) return 0;
    size_t avail = m->bytes->size() - m->pos;
    size_t n = std::min(nmemb, avail / size);
    std::memcpy(ptr, m->bytes->data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}

int mem_seek(void* src, ogg_int64_t off, int whence) {
    auto* m = static_cast<MemSource*>(src);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                                               : static_cast<int64_t>(m->bytes->size());
    int64_t p = base + off;
    // The position just past the last byte is allowed, since libvorbisfile seeks to the end to
    // learn the size. A refused seek leaves pos as it was.
    if (p < 0 || p > static_cast<int64_t>(m->bytes->size())) return -1;
    m->pos = static_cast<size_t>(p);
    return 0;
}

long mem_tell(void* src) { return static_cast<long>(static_cast<MemSource*>(src)->pos); }

// There is no close callback: the bytes go away with the last shared pointer to them.
const ov_callbacks kMemCallbacks = {mem_read, mem_seek, nullptr, mem_tell};

class PlaybackVorbis : public AudioStreamPlayback {
public:
    PlaybackVorbis(std::shared_ptr<const std::string> bytes, int rate, bool loop, double loop_offset)
        : rate_(rate), loop_(loop), loop_offset_(loop_offset) {
        // The decoder keeps the address of src_, so src_ must be filled before the open and this
        // object must stay at one address afterwards.
        src_.bytes = std::move(bytes);
        ok_ = ov_open_callbacks(&src_, &vf_, nullptr, 0, kMemCallbacks) == 0;
    }
    ~PlaybackVorbis() override {
        if (ok_) ov_clear(&vf_);
    }

    int read(float* dst, int frames) override {
        if (!ok_ || dead_) return 0;
        int done = 0;
        int idle = 0;  // reads that gave nothing; bounds the work on a broken file
        while (done < frames && idle < 8) {
            float** pcm = nullptr;
            int section = 0;
            // One call may give fewer frames than asked, hence the loop. The pcm arrays belong to
            // the decoder and hold only until its next call, so they are copied at once.
            long n = ov_read_float(&vf_, &pcm, frames - done, &section);
            if (n > 0) {
                idle = 0;
                vorbis_info* vi = ov_info(&vf_, section);
                int ch = vi ? vi->channels : 1;
                const float* l = pcm[0];
                const float* r = ch > 1 ? pcm[1] : pcm[0];
                for (long i = 0; i < n; ++i) {
                    dst[2 * (done + i)] = l[i];
                    dst[2 * (done + i) + 1] = r[i];
                }
                done += static_cast<int>(n);
                pos_ += n;
            } else if (n == OV_HOLE) {
                ++idle;  // a gap in the data: go on with the next page
            } else if (n == 0 && loop_) {
                ++idle;
                // An offset past the end makes the first seek fail, so 12 s in a 10 s file loops
                // from 0. An offset exactly at the end seeks well but yields no frames, and eight
                // such rounds in a row end the playback.
                if (ov_pcm_seek(&vf_, static_cast<ogg_int64_t>(loop_offset_ * rate_)) != 0 &&
                    ov_pcm_seek(&vf_, 0) != 0) {
                    dead_ = true;
                    break;
                }
                pos_ = ov_pcm_tell(&vf_);
            } else {
                // A plain end leaves dead_ false, so a seek() back can make the playback sound
                // again; after an error it stays silent for good.
                dead_ = n != 0;  // end of a one-shot, or a broken stream
                break;
            }
        }
        if (idle >= 8) dead_ = true;
        return done;
    }

    void seek(double seconds) override {
        if (!ok_) return;
        ogg_int64_t total = ov_pcm_total(&vf_, -1);
        ogg_int64_t f = static_cast<ogg_int64_t>(std::max(0.0, seconds) * rate_);
        if (total >= 0) f = std::min(f, total);
        // pos_ moves only when the decoder did, so a failed seek leaves tell() unchanged.
        if (ov_pcm_seek(&vf_, f) == 0) pos_ = f;
    }
    int64_t tell() const override { return pos_; }

private:
    MemSource src_;
    OggVorbis_File vf_{};
    int rate_;
    bool loop_;
    double loop_offset_;
    bool ok_ = false;
    bool dead_ = false;
    int64_t pos_ = 0;
};

}  // namespace

std::shared_ptr<AudioStreamOggVorbis> AudioStreamOggVorbis::load(const std::string& path, bool log_errors) {
    std::string bytes;
    if (!read_file(path, bytes, log_errors)) return nullptr;
    return from_bytes(std::move(bytes), path, log_errors);
}

std::shared_ptr<AudioStreamOggVorbis> AudioStreamOggVorbis::from_bytes(std::string bytes, const std::string& name, bool log_errors) {
    if (bytes.empty()) {
        if (log_errors) log_error("[Audio] Empty sound file: " + name);
        return nullptr;
    }
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    MemSource src{shared, 0};
    OggVorbis_File vf{};
    if (ov_open_callbacks(&src, &vf, nullptr, 0, kMemCallbacks) != 0) {
        if (log_errors) log_error("[Audio] Not an Ogg Vorbis file or corrupt: " + name);
        return nullptr;
    }
    vorbis_info* vi = ov_info(&vf, -1);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (!vi || vi->rate <= 0 || vi->channels <= 0) {
        ov_clear(&vf);
        if (log_errors) log_error("[Audio] Ogg Vorbis file with a bad header: " + name);
        return nullptr;
    }
    auto s = std::make_shared<AudioStreamOggVorbis>();
    s->bytes_ = shared;
    s->rate_ = static_cast<int>(vi->rate);
    s->channels_ = std::min(2, vi->channels);
    s->frames_ = total > 0 ? total : 0;
    // Must come after the reads through vi, which points into vf.
    ov_clear(&vf);
    return s;
}

double AudioStreamOggVorbis::get_length() const { return static_cast<double>(frames_) / rate_; }

std::unique_ptr<AudioStreamPlayback> AudioStreamOggVorbis::instantiate_playback() const {
    // Null for a stream that from_bytes did not fill, as nothing else sets bytes_.
    if (!bytes_) return nullptr;
    return std::make_unique<PlaybackVorbis>(bytes_, rate_, loop_, loop_offset_);
}

}  // namespace eng
