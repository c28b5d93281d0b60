/*
 * Reads a whole sound file into memory and picks the Ogg Vorbis or WAV loader by the first four
 * bytes, passing on whatever that loader returns, null included.
 */
#include "engine/audio/AudioStream.hpp"

#include <fstream>
#include <sstream>

#include "engine/audio/AudioStreamOggVorbis.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ResourcePath.hpp"
#include "engine/audio/AudioStreamWAV.hpp"

namespace eng {

bool AudioStream::read_file(const std::string& path, std::string& bytes, bool log_errors) {
    std::ifstream f(ResourcePath::resolve(path), std::ios::binary);
    if (!f) {
        if (log_errors) log_error("[Audio] Cannot open sound file: " + path);
        return false;
    }
    std::stringstream ss;
    // Inserting an empty buffer sets the failure bit of ss, but only its contents are used, so an
    // empty file still returns true with empty bytes and load() reports it.
    ss << f.rdbuf();
    bytes = ss.str();
    return true;
}

std::shared_ptr<AudioStream> AudioStream::load(const std::string& path, bool log_errors) {
    std::string bytes;
    if (!read_file(path, bytes, log_errors)) return nullptr;
    // Chosen by content, not by extension: a renamed file still loads.
    if (bytes.compare(0, 4, "OggS") == 0) return AudioStreamOggVorbis::from_bytes(std::move(bytes), path, log_errors);
    if (bytes.compare(0, 4, "RIFF") == 0) return AudioStreamWAV::from_bytes(bytes, path, log_errors);
    if (log_errors) log_error(bytes.empty() ? "[Audio] Empty sound file: " + path : "[Audio] Unknown sound format: " + path);
    return nullptr;
}

}  // namespace eng
