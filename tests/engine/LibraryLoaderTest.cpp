/*
 * Checks how shared libraries are opened at run time, how functions are looked up in them by name,
 * and how a failure is reported through a string the caller passes in. The C maths library serves
 * as one that is present, and a made-up file name as one that is not. The last test asks the image
 * and mixer tables for themselves, so it fails where those libraries cannot be bound.
 */
#include "engine/LibraryLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ImageLibrary.h"
#include "engine/MixerLibrary.h"

namespace {

using eng::LibraryLoader;

TEST(LibraryLoader, OpensFindsAndSaysWhatIsMissing) {
    std::string why;
    EXPECT_EQ(LibraryLoader::open("libmofu-no-such-library.so.9", "nosuch", why), nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(why.rfind("nosuch cannot be loaded: ", 0), 0u) << why;
    EXPECT_NE(why.find("libmofu-no-such-library.so.9"), std::string::npos) << "the reason names the file: " << why;

    why.clear();
    void* libm = LibraryLoader::open("libm.so.6", "libm", why);
    ASSERT_NE(libm, nullptr) << why;
    void* cosine = LibraryLoader::find(libm, "libm", "cos", why);
    ASSERT_NE(cosine, nullptr) << why;
    // The cosine of 0 is exactly 1, so comparing doubles for equality holds.
    EXPECT_EQ(reinterpret_cast<double (*)(double)>(cosine)(0.0), 1.0) << "the function found is the one named";
    EXPECT_EQ(LibraryLoader::find(libm, "libm", "mofu_no_such_function", why), nullptr);
    EXPECT_EQ(why, "libm has no mofu_no_such_function");
}

TEST(LibraryLoader, BindsOnlyWhatItCouldOpen) {
    std::string why;
    // Set only inside the callback, so it tells whether load got as far as binding.
    bool bound = false;
    const bool ok = LibraryLoader::load("libmofu-no-such-library.so.9", "nosuch", why, [&](void*, std::string&) {
        bound = true;
        return true;
    });
#ifdef MOFU_LINK_OPTIONAL
    // Linked: nothing is opened, the table takes the linked functions.
    EXPECT_TRUE(ok);
    EXPECT_TRUE(bound);
#else
    EXPECT_FALSE(ok);
    EXPECT_FALSE(bound) << "no table is bound to a library that is not there";
    EXPECT_EQ(why.rfind("nosuch cannot be loaded: ", 0), 0u) << why;
#endif
    // A bind that fails is the load's failure, with the bind's reason.
    why.clear();
    // The callback's failed lookup makes load return false, and the reason it wrote must come
    // through unchanged.
    EXPECT_FALSE(LibraryLoader::load("libm.so.6", "libm", why, [](void* lib, std::string& reason) {
        return LibraryLoader::find(lib, "libm", "mofu_no_such_function", reason) != nullptr;
    }));
    EXPECT_EQ(why, "libm has no mofu_no_such_function");
}

// The game's own lists bind whole on this machine, where the development packages are installed.
TEST(LibraryLoader, TheGamesLibrariesBindEveryFunctionTheyList) {
    const ImageLibrary* img = ImageLibrary::get();
    ASSERT_NE(img, nullptr) << ImageLibrary::why();
    EXPECT_TRUE(img->init && img->savePng && img->load);
    const MixerLibrary* mix = MixerLibrary::get();
    ASSERT_NE(mix, nullptr) << MixerLibrary::why();
    EXPECT_STREQ(MixerLibrary::why(), "");
    EXPECT_NE(mix->playChannel, nullptr);
    EXPECT_NE(mix->haltMusic, nullptr);
}

}  // namespace
