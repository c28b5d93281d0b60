/*
 * Keeps numbered copies of a file in the folder its prefix points to. The directory listing is the
 * only record of which copies exist, so keep() and list() both scan it afresh. keep() reads the
 * file, skips the copy if the newest one has the same bytes, and otherwise writes the next number
 * and prunes the oldest.
 */
#include "game/services/KeptCopies.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/OS.hpp"

namespace game {

namespace {
struct Split {
    std::string folder, name;
};

Split split(const std::string& prefix) {
    const std::filesystem::path p(eng::OS::globalize_path(prefix));
    return {p.parent_path().string(), p.filename().string()};
}

// The numbers of the copies "<name><n>" in the folder, ascending.
std::vector<long long> copy_numbers(const Split& s) {
    // Sorted as numbers, so copy 10 comes after copy 9, which a sort by name would reverse.
    std::vector<long long> out;
    for (const std::string& entry : eng::OS::list_dir(s.folder)) {
        if (entry.size() <= s.name.size() || entry.compare(0, s.name.size(), s.name) != 0) continue;
        std::string digits = entry.substr(s.name.size());
        // At most 15 digits, so that stoll cannot throw for range and adding one to the highest
        // number cannot overflow.
        if (digits.size() > 15 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        out.push_back(std::stoll(digits));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string numbered(const Split& s, long long n) { return s.folder + "/" + s.name + std::to_string(n); }
}  // namespace

std::vector<std::string> KeptCopies::list(const std::string& prefix) {
    const Split s = split(prefix);
    std::vector<std::string> out;
    for (long long n : copy_numbers(s)) out.push_back(numbered(s, n));
    return out;
}

// Each copy under its own number, so a second damaged file never replaces the first one's copy.
std::string KeptCopies::keep(const std::string& path, const std::string& prefix, std::string* error) {
    const Split s = split(prefix);
    std::string bytes;
    const bool readable = eng::OS::read_file(path, bytes) == eng::Error::OK;
    std::vector<long long> numbers = copy_numbers(s);
    if (readable && !numbers.empty()) {
        std::string newest;
        if (eng::OS::read_file(numbered(s, numbers.back()), newest) == eng::Error::OK && newest == bytes)
            return numbered(s, numbers.back());
    }
    // One past the highest number left, so pruned low numbers are not used again.
    const long long next = numbers.empty() ? 1 : numbers.back() + 1;
    const std::string copy = numbered(s, next);
    eng::Error err = readable ? eng::OS::write_file_atomic(copy, bytes) : eng::Error::ERR_FILE_CANT_READ;
    if (err != eng::Error::OK && !readable) err = eng::OS::rename(path, copy);  // keep the file itself then
    if (err != eng::Error::OK) {
        if (error) *error = copy + ": " + eng::error_name(err);
        return {};
    }
    numbers.push_back(next);
    // Runs only once the new copy exists, so a failed attempt drops no older one. With copies 1 to
    // 5 and a new 6, only i = 0 satisfies i + 5 < 6, and copy 1 goes.
    for (size_t i = 0; i + MAX_KEPT < numbers.size(); ++i) eng::OS::remove_file(numbered(s, numbers[i]));
    return copy;
}

}  // namespace game
