#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Image.h"

namespace eng {

// Process-wide pictures and sound clips, registered by name when the game starts.
// Pictures are drawn by code; clips are WAV files built in memory.
//
// Lazy ones are made on first use on the thread that asks (headless runs that never render never pay
// for the art, and stay deterministic). A window run starts workers instead, which make every lazy
// picture and clip in the order the scenes need them (paintOrder, then prefer), so the frame thread
// only uploads what is already made. Asking for one a worker is still making waits for that worker.
class Assets {
public:
    static void addPicture(const std::string& name, Image img);
    static void addPictureLazy(const std::string& name, std::function<Image()> make);
    static bool hasPicture(const std::string& name);
    // The picture, made now if nobody has made it yet; nullptr when unknown.
    static const Image* picture(const std::string& name);
    // True when picture() would return at once (made, or unknown).
    static bool pictureReady(const std::string& name);
    // Bumped whenever a picture is replaced, so renderers know to rebuild their textures.
    static std::uint64_t pictureVersion(const std::string& name);
    // The caller holds the picture elsewhere (a texture): its pixels go, and come back from its maker if
    // it is asked for again; a scaled copy asked for or made goes too. Pictures without a maker are kept.
    static void releasePixels(const std::string& name);
    // The size the picture was last made at ({0, 0}: never made yet), known after its pixels went.
    static std::pair<int, int> pictureSize(const std::string& name);
    // A copy of the picture scaled to w x h (ImageIO::resized), for a texture no bigger than drawn. A
    // window's workers make it (painting the picture first if its pixels went); without workers it is
    // made here. takeScaled hands it over once made at exactly that size.
    static void askScaled(const std::string& name, int w, int h);
    static bool takeScaled(const std::string& name, int w, int h, Image& out);
    // Until the workers have nothing left that was asked for (tests).
    static void waitAsked();
    // Until the workers have made everything they will without being asked again: none is making
    // anything and none may take what is left (tests).
    static void waitIdle();

    static void addClip(const std::string& name, std::vector<std::uint8_t> wav);
    static void addClipLazy(const std::string& name, std::function<std::vector<std::uint8_t>()> make);
    // Music: streamed by the sound device while it plays, never loaded whole as a clip.
    static void addMusicLazy(const std::string& name, std::function<std::vector<std::uint8_t>()> make);
    static bool isMusic(const std::string& name);
    static bool hasClip(const std::string& name);
    static const std::vector<std::uint8_t>* clip(const std::string& name);
    // The same, shared: the bytes outlive a replaced or cleared clip for as long as they are held (a
    // sound device streaming them, a thread loading them).
    static std::shared_ptr<const std::vector<std::uint8_t>> clipShared(const std::string& name);
    static bool clipReady(const std::string& name);

    // Workers make lazy assets whose names begin with an earlier prefix first; the rest follow in the
    // order they were registered.
    static void paintOrder(std::vector<std::string> prefixes);
    // This one next (a scene is about to show it).
    static void prefer(const std::string& name);
    // A screen about to open needs these (its doors are closing, the title is up): the workers paint
    // them next, after what a frame is waiting for and before the rest, several at once and past the
    // share of painting ahead, up to kSoonBytes of pixels not uploaded yet. A name ending in '/' means
    // every picture beginning so. Pictures already made, or whose pixels went into a texture, are
    // left alone; without workers nothing happens (a headless run paints on first use). The share is
    // a screen's first look: what comes later (the rest of a versus team, the result's panel) is
    // painted as the first pictures are uploaded, and more only raised the window's peak.
    static void ahead(const std::vector<std::string>& names);
    static constexpr std::size_t kSoonBytes = 4u << 20;
    // True when every one of these pictures can be drawn at once (made, or its pixels are in a texture)
    // or there are no workers; otherwise asks for the rest first and says false. Something about to
    // appear (a window zooming open) waits on it instead of holding every frame until its art is made.
    static bool readyFor(const std::vector<std::string>& names);
    // The renderer let the texture made from these pixels go: made again when next wanted.
    static void textureGone(const std::string& name);
    static void startWorkers(int count);
    // Pixels the workers make ahead of need, at most (what the renderer has not uploaded yet), and one
    // worker at a time paints ahead: several starting at once each finished a dialog's panel past it,
    // and the window held panels it never opened. More mostly holds art for screens far ahead, a
    // heavier window for a few frames less waiting when a screen first opens; less leaves a slow
    // machine's lone worker little to get on with.
    static constexpr std::size_t kPaintAheadBytes = 2u << 20;
    static void stopWorkers();  // waits for what is being made, leaves the rest lazy
    static bool workersRunning();
    // Lazy assets not made yet.
    static int pendingCount();

    static std::vector<std::string> pictureNames();
    static std::vector<std::string> clipNames();
    static void clear();

private:
    enum class State { Ready, Pending, Making };
    struct Pic {
        Image img;
        std::uint64_t version = 0;
        std::function<Image()> make;  // kept, so released pixels can be made again
        State state = State::Ready;
        std::uint64_t seq = 0;
        bool released = false;
        int madeW = 0, madeH = 0;  // the size it was last made at
        Image scaled;              // a scaled copy, made for askW x askH
        int askW = 0, askH = 0;    // the scaled copy asked for, not made yet
        bool releaseAfter = false; // released while read for a scaled copy: the pixels go after
    };
    struct Clip {
        std::shared_ptr<const std::vector<std::uint8_t>> wav;  // never null
        std::function<std::vector<std::uint8_t>()> make;
        State state = State::Ready;
        std::uint64_t seq = 0;
        bool music = false;
    };
    struct Job {
        bool clip = false;
        std::string name;
        int scaleW = 0, scaleH = 0;  // a scaled copy of the picture, not the picture itself
        bool ahead = false;          // from the queue: painted before anyone asked for it
    };

    static void addLazyClip(const std::string& name, std::function<std::vector<std::uint8_t>()> make, bool music);
    static void work();
    static void scale(std::unique_lock<std::mutex>& lock, const std::string& name, int w, int h);
    static void dropPixels(Pic& p);  // with the lock held
    static bool takeJob(Job* job);  // null: only whether one may be taken
    static std::size_t aheadBytes();  // pixels made by their makers and not released
    static bool valid(const Job& job, bool asked);
    static int rank(const std::string& name);
    static void rebuildQueue();

    static std::mutex mutex_;
    static std::condition_variable changed_;
    static std::unordered_map<std::string, Pic> pictures_;
    static std::unordered_map<std::string, Clip> clips_;
    static std::uint64_t nextVersion_;
    static std::uint64_t nextSeq_;
    static std::vector<std::string> order_;
    static std::vector<Job> queue_;      // workers take from the back
    static std::vector<Job> preferred_;  // taken before queue_, newest first
    static std::vector<Job> soon_;       // asked for ahead: after preferred_, before queue_, from the back
    static std::vector<std::thread> workers_;
    static bool stopping_;
    static int busy_;  // workers making something
    static int aheadMaking_;  // workers painting a picture nobody has asked for yet
    static bool madeSinceTrim_;
};

}  // namespace eng
