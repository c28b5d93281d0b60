// Files a test case writes for itself under TEST_ARTIFACTS_DIR. ctest runs every case as its own
// process, in parallel, so each case gets its own folder and no two cases share a file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestFiles.hpp"

namespace testfiles {

// Writes `bytes` to <artifacts>/<area>/<running case>/<name> and returns that path.
inline std::string case_artifact(const std::string& area, const std::string& name, const std::string& bytes) {
    std::filesystem::path dir = std::filesystem::path(TEST_ARTIFACTS_DIR) / area;
    dir /= ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string path = (dir / name).string();
    write_text(path, bytes);
    return path;
}

}  // namespace testfiles
