// GeneratedImageCache: pictures painted by code (placeholder posters and the like) kept between
// runs in the user data folder, so a start reads them instead of painting them again. A file is
// keyed by the picture's name, its generator's version and its size; it carries a checksum, is
// written atomically, and a missing, damaged or outdated file is simply painted again.
#pragma once

#include <functional>
#include <string>

#include "engine/render/Image.hpp"

namespace eng {

class GeneratedImageCache {
public:
    static constexpr const char* FOLDER = "user://cache/generated";

    // The stored picture when its file is whole and matches the key; otherwise make()'s picture,
    // stored for the next run when it has the asked size. Bump `version` whenever the painting
    // changes, so old files are not shown.
    static Image get(const std::string& name, int version, int width, int height, const std::function<Image()>& make);
    // The same; a freshly painted picture goes to `painted` before it is stored, so a waiting
    // reader need not wait for the file to be written.
    static Image get(const std::string& name, int version, int width, int height, const std::function<Image()>& make,
                     const std::function<void(const Image&)>& painted);
    // Where the picture of this key is stored (absolute).
    static std::string file_for(const std::string& name, int version, int width, int height);
    // Off: every get() paints (tests of the painting itself).
    static void set_enabled(bool on);
};

}  // namespace eng
