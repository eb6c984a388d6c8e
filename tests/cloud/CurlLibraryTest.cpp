#include "cloud/CurlLibrary.h"

#include <gtest/gtest.h>

namespace {

// The networked client's list binds whole and the library starts, on this machine where the
// development package is installed.
TEST(CurlLibrary, BindsEveryFunctionItListsAndStarts) {
    const CurlLibrary* curl = CurlLibrary::get();
    ASSERT_NE(curl, nullptr) << CurlLibrary::why();
    EXPECT_STREQ(CurlLibrary::why(), "");
    CURL* easy = curl->easy_init();
    ASSERT_NE(easy, nullptr);
    char* escaped = curl->easy_escape(easy, "a b", 0);
    ASSERT_NE(escaped, nullptr);
    EXPECT_STREQ(escaped, "a%20b");
    curl->free(escaped);
    curl->easy_cleanup(easy);
}

}  // namespace
