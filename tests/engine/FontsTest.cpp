// Where the fonts are looked for, and what a missing one says.
#include "engine/Fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(FontsTest, FolderOverrideAndMissingFileText) {
    EXPECT_EQ(eng::Fonts::problem(eng::Fonts::japanese()), "") << "the Debian font is installed on this machine";
    setenv("MOFU_FONT_DIR", "/no/such/fonts", 1);
    // Both paths are taken while the variable is set, and it is unset before the checks, so a
    // failure there cannot leave it behind for other tests.
    std::string jp = eng::Fonts::japanese(), em = eng::Fonts::emoji();
    unsetenv("MOFU_FONT_DIR");
    EXPECT_EQ(jp, "/no/such/fonts/MTLmr3m.ttf");
    EXPECT_EQ(em, "/no/such/fonts/NotoColorEmoji.ttf");
    // The text names the file looked for and the Debian package that provides it.
    std::string why = eng::Fonts::problem(em);
    EXPECT_NE(why.find("/no/such/fonts/NotoColorEmoji.ttf"), std::string::npos) << why;
    EXPECT_NE(why.find("fonts-noto-color-emoji"), std::string::npos) << why;
    EXPECT_NE(eng::Fonts::problem(jp).find("fonts-motoya-l-maruberi"), std::string::npos);
}
