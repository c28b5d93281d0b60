/*
 * Puts a line with characters beyond ASCII on the clipboard, expects it back unchanged, and
 * expects an empty text to count as none.
 */
#include <gtest/gtest.h>

#include "engine/platform/Clipboard.hpp"

using namespace eng;

TEST(ClipboardTest, TextSetIsTextGot) {
    Clipboard::set_text("const ROUTE: Array = [Vector2(1, 2)]  # ñ ★");
    EXPECT_TRUE(Clipboard::has_text());
    EXPECT_EQ(Clipboard::get_text(), "const ROUTE: Array = [Vector2(1, 2)]  # ñ ★");
    Clipboard::set_text("");
    EXPECT_FALSE(Clipboard::has_text());
}
