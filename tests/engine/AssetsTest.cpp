// The asset workers: the order they make things in, their share of painting ahead, what a
// release takes with it.
#include "engine/Assets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/FrameQueue.h"

namespace {

// Lazy assets whose makers note the order they run in; one maker can be held until the test lets go.
class AssetsWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Assets::clear(); }
    void TearDown() override {
        open();
        eng::Assets::clear();
    }
    void picture(const std::string& name, bool gated = false) {
        eng::Assets::addPictureLazy(name, [this, name, gated] {
            if (gated) {
                std::unique_lock lock(m_);
                started_ = true;
                cv_.notify_all();
                cv_.wait(lock, [this] { return open_; });
            }
            note(name);
            return eng::Image(2, 3);
        });
    }
    void clip(const std::string& name) {
        eng::Assets::addClipLazy(name, [this, name] {
            note(name);
            return std::vector<std::uint8_t>{1, 2, 3};
        });
    }
    void note(const std::string& name) {
        std::lock_guard lock(m_);
        made_.push_back(name);
        cv_.notify_all();
    }
    void waitStarted() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return started_; });
    }
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    std::vector<std::string> waitMade(std::size_t n) {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return made_.size() >= n; });
        return made_;
    }

    std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false, open_ = false;
    std::vector<std::string> made_;
};

TEST_F(AssetsWorkerTest, WorkersMakeEverythingOnceInTheOrderScenesNeedIt) {
    picture("board/a");
    picture("title/b");
    picture("menu/c");
    picture("board/d");
    clip("music/x");
    eng::Assets::addPicture("plain", eng::Image(1, 1));
    eng::Assets::paintOrder({"title/", "music/", "menu/"});
    EXPECT_FALSE(eng::Assets::pictureReady("title/b"));
    eng::Assets::startWorkers(1);
    EXPECT_EQ(waitMade(5), (std::vector<std::string>{"title/b", "music/x", "menu/c", "board/a", "board/d"}));
    eng::Assets::stopWorkers();
    EXPECT_EQ(eng::Assets::pendingCount(), 0);
    EXPECT_TRUE(eng::Assets::pictureReady("board/d"));
    EXPECT_EQ(eng::Assets::picture("board/d")->h, 3);
    EXPECT_EQ(eng::Assets::clip("music/x")->size(), 3u);
    EXPECT_EQ(made_.size(), 5u) << "nothing made twice";
}

TEST_F(AssetsWorkerTest, AnExitWithTheWorkersRunningEndsThePlainWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            picture("title/a");
            eng::Assets::startWorkers(2);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// The workers paint ahead only as much as the renderer has not taken yet: the rest waits until
// pixels are handed over (released) or a screen asks for a picture.
TEST_F(AssetsWorkerTest, PaintingAheadStopsAtItsShareOfMemory) {
    // Eight pictures fill the share exactly: one worker paints ahead at a time, so none starts one
    // more while another is still at it. The few left then fit in it once the painted ones are
    // handed over.
    constexpr int kH = 64, kW = static_cast<int>(eng::Assets::kPaintAheadBytes / 8 / (kH * 4));
    constexpr std::size_t kBytes = std::size_t{kW} * kH * 4;
    const int n = static_cast<int>(eng::Assets::kPaintAheadBytes / kBytes) + 4;
    std::atomic<int> made{0};
    for (int i = 0; i < n; ++i)
        eng::Assets::addPictureLazy("p" + std::to_string(i), [&made] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // long enough for the workers to overlap
            ++made;
            return eng::Image(kW, kH);
        });
    auto settled = [&] {
        eng::Assets::waitIdle();  // the workers have painted all they will
        return made.load();
    };
    auto ready = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            if (eng::Assets::pictureReady("p" + std::to_string(i))) out.push_back("p" + std::to_string(i));
        return out;
    };
    eng::Assets::startWorkers(3);
    const int first = settled();
    EXPECT_EQ(first * kBytes, eng::Assets::kPaintAheadBytes);

    const std::string last = "p" + std::to_string(n - 1);
    ASSERT_FALSE(eng::Assets::pictureReady(last));
    eng::Assets::prefer(last);  // asked for: made even so
    EXPECT_EQ(settled(), first + 1);
    EXPECT_TRUE(eng::Assets::pictureReady(last));

    for (const std::string& name : ready()) eng::Assets::releasePixels(name);  // all uploaded
    EXPECT_EQ(settled(), n) << "room again: the rest is painted";
    eng::Assets::stopWorkers();
}

// What the next screen shows, asked for ahead: painted after what a frame waits for and before the
// rest, in the order asked (a name ending in '/' standing for all that begin so); pixels already
// handed to a texture are not painted again for it.
TEST_F(AssetsWorkerTest, PicturesAskedAheadComeNextInTheOrderAsked) {
    picture("gone");
    ASSERT_NE(eng::Assets::picture("gone"), nullptr);  // no workers yet: made here
    eng::Assets::releasePixels("gone");
    picture("title/a", true);
    for (const char* n : {"menu/b", "board/d", "board/c", "boardx", "one"}) picture(n);
    eng::Assets::paintOrder({"title/", "menu/"});
    eng::Assets::startWorkers(1);
    waitStarted();  // the one worker is busy with the title
    eng::Assets::ahead({"one", "board/", "gone", "unknown"});
    open();
    eng::Assets::waitIdle();
    EXPECT_EQ(made_, (std::vector<std::string>{"gone", "title/a", "one", "board/c", "board/d", "menu/b", "boardx"}));
    EXPECT_FALSE(eng::Assets::pictureReady("gone"));
}

// Painting ahead for a screen goes past the everyday share, up to its own: the rest waits for pixels
// to be handed over, and the everyday queue waits too.
TEST_F(AssetsWorkerTest, PicturesAskedAheadStopAtTheirOwnShare) {
    constexpr int kW = 512, kH = 512;  // a mebibyte each
    constexpr std::size_t kBytes = std::size_t{kW} * kH * 4;
    const int fit = static_cast<int>(eng::Assets::kSoonBytes / kBytes);
    ASSERT_GT(kBytes * 3, eng::Assets::kPaintAheadBytes) << "three are past the everyday share";
    picture("first", true);
    for (int i = 0; i < fit + 2; ++i)
        eng::Assets::addPictureLazy("soon/" + std::to_string(i), [] { return eng::Image(kW, kH); });
    eng::Assets::addPictureLazy("later", [] { return eng::Image(kW, kH); });
    eng::Assets::paintOrder({"first"});
    eng::Assets::startWorkers(1);
    waitStarted();
    eng::Assets::ahead({"soon/"});
    open();
    eng::Assets::waitIdle();
    std::vector<std::string> ready;
    for (int i = 0; i < fit + 2; ++i)
        if (eng::Assets::pictureReady("soon/" + std::to_string(i))) ready.push_back("soon/" + std::to_string(i));
    EXPECT_EQ(static_cast<int>(ready.size()), fit);
    EXPECT_FALSE(eng::Assets::pictureReady("later"));
    // Handed over, they make room for the last two; those fill the everyday share, so the rest still waits.
    for (const std::string& n : ready) eng::Assets::releasePixels(n);
    eng::Assets::waitIdle();
    for (int i = 0; i < fit + 2; ++i) EXPECT_EQ(eng::Assets::pictureReady("soon/" + std::to_string(i)), i >= fit) << i;
    EXPECT_FALSE(eng::Assets::pictureReady("later"));
}

// What is about to appear asks whether its art can be drawn at once: made, or already in a texture.
// Not yet, it is asked for first; without workers everything can be (it is made on first use).
TEST_F(AssetsWorkerTest, ReadyForSaysWhetherArtCanBeDrawnAndAsksForTheRest) {
    const bool settled = eng::FrameQueue::settled();
    eng::FrameQueue::setSettled(false);  // as in a window
    picture("a");
    picture("b", true);
    EXPECT_TRUE(eng::Assets::readyFor({"a", "b", "unknown"})) << "no workers";
    EXPECT_TRUE(made_.empty()) << "nothing made for asking";
    ASSERT_NE(eng::Assets::picture("a"), nullptr);
    eng::Assets::releasePixels("a");  // into a texture
    eng::Assets::startWorkers(1);
    EXPECT_FALSE(eng::Assets::readyFor({"a", "b"}));
    waitStarted();  // asked for, the worker is painting it
    EXPECT_FALSE(eng::Assets::readyFor({"a", "b"}));
    eng::FrameQueue::setSettled(true);  // a scripted run: the same frames whatever the painting takes
    EXPECT_TRUE(eng::Assets::readyFor({"a", "b"}));
    eng::FrameQueue::setSettled(false);
    open();
    eng::Assets::waitAsked();
    EXPECT_TRUE(eng::Assets::readyFor({"a", "b"}));
    EXPECT_EQ(made_, (std::vector<std::string>{"a", "b"})) << "a's texture serves: not painted again";
    eng::Assets::textureGone("a");
    EXPECT_FALSE(eng::Assets::readyFor({"a"}));
    eng::Assets::waitAsked();
    EXPECT_TRUE(eng::Assets::readyFor({"a"}));
    EXPECT_EQ(made_.size(), 3u);
    eng::FrameQueue::setSettled(settled);
}

TEST_F(AssetsWorkerTest, APreferredPictureIsMadeNext) {
    picture("title/a", true);
    picture("b");
    picture("c");
    picture("d");
    eng::Assets::paintOrder({"title/"});
    eng::Assets::startWorkers(1);
    waitStarted();  // the one worker is busy with the title
    eng::Assets::prefer("d");
    open();
    EXPECT_EQ(waitMade(4), (std::vector<std::string>{"title/a", "d", "b", "c"}));
    EXPECT_EQ(eng::Assets::picture("d")->w, 2);
    EXPECT_EQ(made_.size(), 4u);
}

TEST_F(AssetsWorkerTest, ReleasedPixelsComeBackFromTheirMakerOnlyWhenAskedAgain) {
    picture("lazy");
    eng::Assets::addPicture("plain", eng::Image(1, 1));
    ASSERT_EQ(eng::Assets::picture("lazy")->w, 2);  // no workers: made on the caller
    std::uint64_t version = eng::Assets::pictureVersion("lazy");
    eng::Assets::releasePixels("lazy");
    eng::Assets::releasePixels("plain");  // nothing could make it again: kept
    EXPECT_FALSE(eng::Assets::pictureReady("lazy"));
    EXPECT_TRUE(eng::Assets::pictureReady("plain"));
    EXPECT_EQ(eng::Assets::picture("plain")->w, 1);
    EXPECT_EQ(eng::Assets::pictureVersion("lazy"), version) << "a texture made before is still right";
    EXPECT_EQ(made_.size(), 1u);
    EXPECT_EQ(eng::Assets::picture("lazy")->w, 2);
    EXPECT_EQ(made_.size(), 2u);
}

// A picture's pixels handed over take its scaled copy with them, even one a worker is making as the
// release comes: nobody would take it, and it would stay for the rest of the run.
TEST_F(AssetsWorkerTest, AReleaseTakesTheScaledCopyWithIt) {
    picture("made here");
    ASSERT_NE(eng::Assets::picture("made here"), nullptr);
    eng::Assets::askScaled("made here", 1, 1);  // no workers: made at once
    eng::Assets::releasePixels("made here");
    eng::Image out;
    EXPECT_FALSE(eng::Assets::takeScaled("made here", 1, 1, out));

    picture("by a worker", true);
    // A picture made and not handed over fills the share of painting ahead, so the worker paints only
    // what is asked: otherwise it may start on "by a worker" ahead of the request, and a release then
    // meets a picture painted ahead, not one read for a scaled copy.
    constexpr int kHeldW = static_cast<int>(eng::Assets::kPaintAheadBytes / 4 / 64);
    eng::Assets::addPictureLazy("held", [] { return eng::Image(kHeldW, 64); });
    ASSERT_NE(eng::Assets::picture("held"), nullptr);
    eng::Assets::startWorkers(1);
    eng::Assets::askScaled("by a worker", 1, 1);  // painted first, as it was never made
    waitStarted();
    eng::Assets::releasePixels("by a worker");
    open();
    eng::Assets::waitAsked();
    EXPECT_FALSE(eng::Assets::takeScaled("by a worker", 1, 1, out));
    EXPECT_FALSE(eng::Assets::pictureReady("by a worker")) << "its pixels went after the worker was done";
    EXPECT_EQ(eng::Assets::picture("by a worker")->w, 2) << "and come back from its maker";
}

}  // namespace
