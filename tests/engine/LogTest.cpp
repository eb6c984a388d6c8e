#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Device.h"
#include "engine/Process.h"

namespace {

using eng::Log;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::reset();
        Log::setProgram("");
    }
    void TearDown() override {
        Log::setProgram("");
        Log::reset();
        Log::toStderr(false);
    }
};

TEST_F(LogTest, GoesToStderrOnlyWhenAskedOneLineAMessage) {
    Log::toStderr(true);
    ::testing::internal::CaptureStderr();
    Log::info("visible line");
    Log::toStderr(false);
    Log::info("quiet line");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "visible line\n");
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"visible line", "quiet line"}));

    // The program's name first, then the level (info has none); a message's own line breaks fold,
    // so each message is one line of the output.
    struct Case {
        Log::Level level;
        const char* message;
        const char* printed;
        const char* kept;
    };
    const Case cases[] = {
        {Log::Level::Info, "store: recovered", "mofu: store: recovered\n", "store: recovered"},
        {Log::Level::Warning, "sound: no clip", "mofu: warning: sound: no clip\n", "sound: no clip"},
        {Log::Level::Error, "line 3: expect failed\nseen 2", "mofu: error: line 3: expect failed seen 2\n",
         "line 3: expect failed seen 2"},
        {Log::Level::Warning, "cut\r\nin two", "mofu: warning: cut  in two\n", "cut  in two"},
    };
    Log::setProgram("mofu");
    Log::toStderr(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ::testing::internal::CaptureStderr();
        Log::write(c.level, c.message);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(Log::lines().back(), c.kept);
    }
}

TEST_F(LogTest, NeverShowsASecretAndCutsAFlood) {
    Log::toStderr(false);
    Log::secret("r:0123456789abcdef");
    Log::secret("short");  // too short to tell from an ordinary word: not masked
    Log::info("cloud: session r:0123456789abcdef refused, again r:0123456789abcdef; short is fine");
    EXPECT_EQ(Log::lines().back(), "cloud: session *** refused, again ***; short is fine");

    // The device id is the key to the player's account: it is a secret from the moment it is made.
    const std::string dir = eng::Device::dataDir();
    eng::Device::setDataDir("");  // an id for this run only: no file written
    const std::string id = eng::Device::uniqueId();
    eng::Device::setDataDir(dir);
    ASSERT_TRUE(eng::Device::isUuid(id));
    Log::warning("device: " + id);
    EXPECT_EQ(Log::lines().back(), "device: ***");

    // A hostile answer quoted whole is cut, and malformed bytes are mended.
    Log::error(std::string(5000, 'x') + "\xff");
    EXPECT_EQ(Log::lines().back(), std::string(Log::kMaxMessage, 'x'));
    Log::error("bad \xff byte");
    EXPECT_EQ(Log::lines().back(), "bad \xef\xbf\xbd byte");
}

TEST_F(LogTest, ALineEveryFrameKeepsTheNewestInLittleMemory) {
    // Ten minutes of a line every frame, as the versus board logs while the team waits to be hidden.
    Log::toStderr(false);
    constexpr int kLines = 60 * 60 * 10;
    for (int i = 0; i < kLines; ++i) Log::info("kita リセット " + std::to_string(i));
    const std::vector<std::string> log = Log::lines();
    ASSERT_FALSE(log.empty());
    EXPECT_LE(log.size(), Log::kMaxLines);
    EXPECT_GE(log.size(), Log::kMaxLines / 2) << "a trim keeps the newer half";
    for (std::size_t i = 0; i < log.size(); ++i)
        ASSERT_EQ(log[i], "kita リセット " + std::to_string(kLines - log.size() + i)) << "newest, in order";
    std::size_t bytes = Log::kMaxLines * sizeof(std::string);
    for (const std::string& line : log) bytes += line.capacity() + 1;
    EXPECT_LT(bytes, 64u * 1024) << "the log is part of the soak's memory budget";
}

// The cloud's worker and the save's writer report from their own threads.
TEST_F(LogTest, ThreadsWriteWholeLines) {
    Log::toStderr(false);
    auto writer = [](char c) {
        for (int i = 0; i < 2000; ++i) Log::info(std::string(40, c));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    for (const std::string& line : Log::lines())
        ASSERT_TRUE(line == std::string(40, 'a') || line == std::string(40, 'b')) << line;
}

TEST_F(LogTest, AFreshProcessStartsEmptyAndPrinting) {
    Log::toStderr(false);
    Log::info("one");
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"one"});
    eng::Process::fresh();
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_TRUE(Log::toStderr());
}

}  // namespace
