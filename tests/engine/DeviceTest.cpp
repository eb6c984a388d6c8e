// The device service: its id above all, kept across restarts and private to the account.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

namespace fs = std::filesystem;
using eng::Clock;
using eng::DateTime;
using eng::Device;

namespace {

// Checks the device service against a temporary data folder. The id is made on first request,
// written to a file in that folder and read back after Device::reset, which drops what is in
// memory but keeps the folder setting. The tests therefore prepare or inspect the file, reset, and
// ask again. SetUp notes the earlier folder before replacing it, and TearDown restores it, because
// the setting is shared by the whole process.
class DeviceTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        root = tmp_.path();
        fs::create_directories(root / "a");
        savedDir = Device::dataDir();
        Device::setDataDir((root / "a").string());
    }
    void TearDown() override {
        FreshProcess::TearDown();
        Device::setDataDir(savedDir);
    }
    TestDir tmp_{"device"};
    // Binary mode gives the bytes unchanged, so the line end can be compared exactly. A missing
    // file yields an empty string.
    static std::string idFileText(const fs::path& dir) {
        std::ifstream in(dir / Device::kIdFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path root;
    std::string savedDir;
};

TEST_F(DeviceTest, UniqueIdIsAVersion4UuidKeptAcrossRestarts) {
    const std::string id = Device::uniqueId();
    EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_EQ(Device::uniqueId(), id);
    // The file holds the 36 characters of the id and a single line feed.
    EXPECT_EQ(idFileText(root / "a"), id + "\n");

    Device::reset();  // a restart: nothing in memory, the file is read back
    EXPECT_EQ(Device::dataDir(), (root / "a").string());
    EXPECT_EQ(Device::uniqueId(), id);

    Device::setDataDir((root / "b").string());
    const std::string other = Device::uniqueId();
    EXPECT_NE(other, id);
    Device::setDataDir((root / "a").string());
    EXPECT_EQ(Device::uniqueId(), id);
}

TEST_F(DeviceTest, UniqueIdOutlivesErasingTheStore) {
    const std::string id = Device::uniqueId();
    eng::Store::open(Device::dataDir());
    eng::Store::setString("name", "もふ");
    eng::Store::commitFrame();
    eng::Store::eraseAll();
    eng::Store::commitFrame();
    eng::Store::close();
    // Forces the id to be read from disk again, which shows that its file survived the erase.
    Device::reset();
    EXPECT_EQ(Device::uniqueId(), id);
}

// A file without a well-formed id, an empty one included, gets a new id written over it and one
// log line that names the file.
TEST_F(DeviceTest, GarbledIdFileIsReplacedAndLogged) {
    const std::string garbage[] = {
        "",
        "not an id",
        "XXXXXXXX-XXXX-4XXX-8XXX-XXXXXXXXXXXX",
        "0123456789abcdef0123456789abcdef0123",            // right length, no dashes
        "01234567-89ab-4def-8123-456789abcdef-and-more",  // an id with a tail
        std::string("01234567-89ab\0-4def-8123-456789abcde", 37),
    };
    for (const std::string& g : garbage) {
        Device::reset();
        eng::Log::clear();
        eng::Log::toStderr(false);
        {
            // The inner block closes the stream, which flushes the text before uniqueId() reads
            // the file.
            std::ofstream out(root / "a" / Device::kIdFile, std::ios::binary | std::ios::trunc);
            out << g;
        }
        const std::string id = Device::uniqueId();
        EXPECT_TRUE(Device::isUuid(id)) << id;
        // ASSERT, because the next line reads element 0, which an empty log does not have.
        ASSERT_EQ(eng::Log::lines().size(), 1u) << '"' << g << '"';
        EXPECT_THAT(eng::Log::lines()[0], ::testing::HasSubstr(Device::kIdFile));
        Device::reset();
        EXPECT_EQ(Device::uniqueId(), id) << "the replacement is kept";
    }
    // Our own file with a Windows line end still reads back.
    {
        std::ofstream out(root / "a" / Device::kIdFile, std::ios::binary | std::ios::trunc);
        out << "01234567-89ab-4def-8123-456789abcdef\r\n";
    }
    Device::reset();
    EXPECT_EQ(Device::uniqueId(), "01234567-89ab-4def-8123-456789abcdef");
}

// An opened address is both recorded and passed to the hook, so the two lists must match. After
// the reset the hook is gone and the local list stays at one entry.
TEST_F(DeviceTest, HooksRecordAndResetRestoresEverything) {
    std::vector<std::string> urls;
    std::vector<bool> screens;
    Device::urlHook = [&](const std::string& u) { urls.push_back(u); };
    Device::fullScreenHook = [&](bool on) { screens.push_back(on); };
    Device::openUrl("https://example.com/help");
    Device::setFullScreen(true);
    Device::setTargetFrameRate(30);
    Device::quit();
    EXPECT_EQ(Device::openedUrls, std::vector<std::string>{"https://example.com/help"});
    EXPECT_EQ(urls, Device::openedUrls);
    EXPECT_EQ(screens, std::vector<bool>{true});
    EXPECT_TRUE(Device::fullScreen);
    EXPECT_EQ(Device::targetFrameRate, 30);
    EXPECT_TRUE(Device::quitRequested);

    Device::reset();
    EXPECT_TRUE(Device::openedUrls.empty());
    EXPECT_FALSE(Device::urlHook);
    EXPECT_FALSE(Device::fullScreenHook);
    EXPECT_FALSE(Device::fullScreen);
    EXPECT_EQ(Device::targetFrameRate, 60);
    EXPECT_FALSE(Device::quitRequested);
    EXPECT_EQ(Device::dataDir(), (root / "a").string()) << "the data folder is kept";
    Device::openUrl("https://example.com/x");  // no hook: recorded only
    EXPECT_EQ(urls.size(), 1u);
}

}  // namespace

TEST_F(DeviceTest, TheIdFileIsReadableByThisAccountOnly) {
    Device::setDataDir((root / "new" / "data").string());
    // Called for its effect: neither new nor data exists yet, so asking for the id has to create
    // both folders and the file.
    Device::uniqueId();
    struct stat st {};
    // ASSERT, since after a failed stat the mode in st would mean nothing.
    ASSERT_EQ(::stat((root / "new" / "data" / Device::kIdFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0600u);
    ASSERT_EQ(::stat((root / "new" / "data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0700u);
}
