#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Camera.h"
#include "engine/MixLimiter.h"

struct SDL_Window;
struct SDL_Renderer;
struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;
class MixerLibrary;
union SDL_Event;

namespace eng {

class Renderer;

// A real window with sound: SDL2 for the window, input and drawing, SDL_mixer for sound. Without a
// sound device the game is simply silent. Frame pacing belongs to the loop that calls present().
class SdlBackend : public Backend {
public:
    SdlBackend(int widthPx = 540, int heightPx = 960, const std::string& title = "");
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    bool accelerated() const { return accelerated_; }
    // Whether sound plays; waits until the device has been tried.
    bool soundOn() const;
    // Waits until every clip known when the window opened is loaded for the sound device (tests).
    void waitForChunks();
    bool chunkLoaded(const std::string& name);

    bool hasWindow() const override { return ok(); }
    void poll(std::vector<InputEvent>& out) override;
    void present() override;
    bool held() const override { return held_; }
    void showBackground() override;
    int warmUpSteps() const override;
    void warmUp(int step) override;
    bool screenshot(const std::string& path) override;
    void startTextInput(int x, int y, int w, int h) override;
    void stopTextInput() override;

    void toggleFullScreen();
    // Desktop full screen through the window manager; where none offers it (a bare X server), the
    // window itself covers the display without a border. Switching back restores the earlier window.
    void setFullScreen(bool on);
    bool fullScreen() const { return fullScreenOn_; }
    // Turns one SDL event into what the loop understands (poll() uses it for every pending event).
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);

    // Where the portrait picture sits in the window's drawing pixels (the rest is bars).
    Camera::View view() const;

private:
    void followSize();
    void endWarmUp();
    void clearToBackground();
    bool switchFullScreen(bool on);
    void playClip(const std::string& name);
    void openSound();
    void prepareChunks();
    Mix_Chunk* chunkOf(const std::vector<std::uint8_t>& wav) const;
    void playMusic(const std::string& name, bool loop);
    void stopMusic();
    void fadeOutMusic(int ms);
    void setVolumes(int music, int effects);
    void startMusic();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Renderer> draw_;
    std::string error_;
    bool video_ = false;
    // Set by the sound thread once the device is tried: mix_ first, then audio_ if it opened.
    const MixerLibrary* mix_ = nullptr;
    std::atomic<bool> audio_{false};
    std::unique_ptr<MixLimiter> limiter_;  // run by the sound device's thread on every mixed buffer
    std::mutex volumeMutex_;
    int volumes_[2] = {Audio::kVolumeSteps, Audio::kVolumeSteps};  // music, effects
    mutable std::mutex soundMutex_;
    mutable std::condition_variable soundOpened_;
    bool soundTried_ = false;
    bool accelerated_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    std::int64_t finger_ = 0;  // the one finger that acts as the pointer
    Camera::View shape_;       // the picture's shape (only its width and height count)
    bool fullScreenOn_ = false;
    bool coverByHand_ = false;  // full screen without a window manager's help
    Camera::View windowed_;     // the window's place and size before full screen (x, y, w, h)
    struct Chunk {
        Mix_Chunk* chunk = nullptr;
        // Reloaded if the clip is replaced; the chunk may play from these very bytes.
        std::shared_ptr<const std::vector<std::uint8_t>> from;
    };
    // SDL_mixer converts a clip to the device's format when it is loaded: a thread of its own loads
    // every clip once it is made, so a first play in a frame finds it ready.
    std::map<std::string, Chunk> chunks_;
    std::mutex chunkMutex_;
    std::thread preparer_;
    std::atomic<bool> stopPreparing_{false};
    Mix_Music* music_ = nullptr;
    std::shared_ptr<const std::vector<std::uint8_t>> musicBytes_;  // SDL_mixer streams from these while it plays
    std::string musicWanted_;  // asked for while a worker was still making it: starts once made
    bool musicLoop_ = false;
    bool held_ = false;
    bool shownAny_ = false;
    bool warmPaced_ = false;  // presents waited for the display before the warm-up, and will again
    static constexpr int kBackground = 236;  // the grey a window shows before any art
    std::set<std::string> warned_;
};

}  // namespace eng
