#include "engine/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <fmt/format.h>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/FrameStats.h"
#include "engine/ImageLibrary.h"
#include "engine/Log.h"
#include "engine/MixerLibrary.h"
#include "engine/Renderer.h"
#include "engine/TextCache.h"
#include "engine/WindowManager.h"

namespace eng {

SdlBackend::SdlBackend(int widthPx, int heightPx, const std::string& title) {
    if (widthPx <= 0) widthPx = 540;
    if (heightPx <= 0) heightPx = 960;
    // Long compositions (a whole Japanese sentence) arrive whole instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // A touch must not come twice (once as a finger, once as a made-up mouse click).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = SDL_GetError();
        return;
    }
    video_ = true;
    // With no display to reach, SDL quietly picks its off-screen driver: the game would run where no
    // one can see or touch it, and never end. Only a run that asks for such a driver gets one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && std::string(driver) == "offscreen" && !(asked && *asked)) {
        error_ = "no display to show a window on (SDL found only its off-screen driver)";
        return;
    }
    // The picture keeps a portrait shape whatever the window's; the window opens no larger than the
    // display's usable area (less a margin for its title bar), keeping the asked proportions.
    shape_ = Camera::portrait(widthPx, heightPx);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double k = std::min({1.0, usable.w * 0.95 / widthPx, usable.h * 0.92 / heightPx});
        widthPx = std::max(1, static_cast<int>(widthPx * k));
        heightPx = std::max(1, static_cast<int>(heightPx * k));
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPx, heightPx,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_) {
        accelerated_ = true;
    } else {
        Log::warning(fmt::format("window: no accelerated renderer ({}), drawing in software", SDL_GetError()));
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error_ = SDL_GetError();
        return;
    }
    // Desktop SDL starts with text entry on; Backspace means "back" until an input is focused.
    SDL_StopTextInput();
    draw_ = std::make_unique<Renderer>(renderer_);
    draw_->setWindowMode(true);
    draw_->setPictureShape(shape_.w, shape_.h);
    followSize();

    // Sound comes up on a thread of its own, which then loads the clips: loading SDL_mixer and opening
    // the device held up the first frame (loading it while the display was set up only slowed that
    // down, as both wait for the dynamic loader). A clip asked for before the device
    // is open is not heard; music asked for starts once it is.
    Audio::sink.play = [this](const std::string& c) { playClip(c); };
    Audio::sink.music = [this](const std::string& c, bool loop) { playMusic(c, loop); };
    Audio::sink.stopMusic = [this] { stopMusic(); };
    Audio::sink.fadeOutMusic = [this](int ms) { fadeOutMusic(ms); };
    Audio::sink.volumes = [this](int music, int effects) { setVolumes(music, effects); };
    volumes_[0] = Audio::musicVolume;
    volumes_[1] = Audio::effectsVolume;
#ifdef __EMSCRIPTEN__
    // A browser's sound is reachable from the page's thread only; the clips still load on the thread.
    openSound();
#endif
    preparer_ = std::thread([this] {
#ifndef __EMSCRIPTEN__
        openSound();
#endif
        prepareChunks();
        SDL_TLSCleanup();  // SDL's error text for this thread, which SDL itself did not start
    });

    Device::urlHook = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Log::warning(fmt::format("cannot open {}: {}", url, SDL_GetError()));
    };
    Device::fullScreenHook = [this](bool on) { setFullScreen(on); };
}

SdlBackend::~SdlBackend() {
    Device::urlHook = nullptr;
    Device::fullScreenHook = nullptr;
    stopPreparing_ = true;
    if (preparer_.joinable()) preparer_.join();
    Audio::sink = Audio::Sink{};
    if (audio_) {
        mix_->haltChannel(-1);
        mix_->haltMusic();
        for (auto& [k, c] : chunks_)
            if (c.chunk) mix_->freeChunk(c.chunk);
        if (music_) mix_->freeMusic(music_);
        mix_->setPostMix(nullptr, nullptr);
        mix_->closeAudio();
        mix_->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    draw_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Camera::View SdlBackend::view() const {
    int w = 0, h = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
    return Camera::fit(w, h, shape_.w, shape_.h);
}

void SdlBackend::followSize() {
    Camera::View v = view();
    if (v.w > 0 && v.h > 0) Camera::setScreen(v.w, v.h);
}

void SdlBackend::poll(std::vector<InputEvent>& out) {
    if (!ok()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, out);
}

void SdlBackend::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    using K = InputEvent::Kind;
    // Window coordinates to drawing pixels (they differ on high-DPI screens).
    int ww = 1, wh = 1, ow = 1, oh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float kx = ww > 0 ? static_cast<float>(ow) / ww : 1, ky = wh > 0 ? static_cast<float>(oh) / wh : 1;
    // Then into the picture: the bars around it are outside (a touch there lands off the canvas).
    Camera::View v = view();
    auto pointer = [&](K kind, float x, float y) {
        out.push_back(InputEvent{kind, x - static_cast<float>(v.x), y - static_cast<float>(v.y), {}});
    };
    // A press on the bars is nobody's (what is drawn past the picture's edge is not on screen), though
    // like a press anywhere off a text entry it ends the typing; a press inside still follows the
    // pointer out there, so its release is never lost.
    auto onPicture = [&](float x, float y) { return x >= v.x && y >= v.y && x < v.x + v.w && y < v.y + v.h; };

    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: out.push_back(InputEvent{K::Quit, 0, 0, {}}); break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (!onPicture(e.button.x * kx, e.button.y * ky)) {
            out.push_back(InputEvent{K::Away, 0, 0, {}});
            break;
        }
        mouseDown_ = true;
        pointer(K::Press, e.button.x * kx, e.button.y * ky);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        pointer(K::Drag, e.motion.x * kx, e.motion.y * ky);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        pointer(K::Release, e.button.x * kx, e.button.y * ky);
        break;
    case SDL_FINGERDOWN:
        if (fingerDown_) break;  // one pointer: later fingers are ignored until the first lifts
        if (!onPicture(e.tfinger.x * ow, e.tfinger.y * oh)) {
            out.push_back(InputEvent{K::Away, 0, 0, {}});
            break;
        }
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        pointer(K::Press, e.tfinger.x * ow, e.tfinger.y * oh);
        break;
    case SDL_FINGERMOTION:
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        pointer(K::Drag, e.tfinger.x * ow, e.tfinger.y * oh);
        break;
    case SDL_FINGERUP:
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        fingerDown_ = false;
        pointer(K::Release, e.tfinger.x * ow, e.tfinger.y * oh);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) followSize();
        break;
    case SDL_KEYDOWN: {
        SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_BACKSPACE) {
            if (SDL_IsTextInputActive())
                out.push_back(InputEvent{K::Erase, 0, 0, {}});  // held down, it keeps erasing
            else if (!e.key.repeat)
                out.push_back(InputEvent{K::Back, 0, 0, {}});
        } else if (e.key.repeat) {
            break;
        } else if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK || e.key.keysym.sym == SDLK_AC_BACK) {
            out.push_back(InputEvent{K::Back, 0, 0, {}});
        } else if (sc == SDL_SCANCODE_F11) {
            toggleFullScreen();
        }
        break;
    }
    case SDL_TEXTINPUT:
        // The input method hands over long text 32 bytes at a time: glue the pieces back together.
        if (!out.empty() && out.back().kind == K::Text)
            out.back().text += e.text.text;
        else
            out.push_back(InputEvent{K::Text, 0, 0, e.text.text});
        break;
    case SDL_TEXTEDITING: out.push_back(InputEvent{K::Composing, 0, 0, e.edit.text}); break;
    case SDL_TEXTEDITING_EXT:
        out.push_back(InputEvent{K::Composing, 0, 0, e.editExt.text ? e.editExt.text : ""});
        SDL_free(e.editExt.text);  // SDL hands ownership of the long text to the reader
        break;
    default: break;
    }
}

void SdlBackend::clearToBackground() {
    SDL_SetRenderDrawColor(renderer_, kBackground, kBackground, kBackground, 255);
    SDL_RenderClear(renderer_);
}

void SdlBackend::showBackground() {
    if (!ok()) return;
    clearToBackground();
    shownAny_ = true;
    FrameStats::Scope wait(FrameStats::Part::Present);
    SDL_RenderPresent(renderer_);
}

// A software renderer (Mesa's llvmpipe, with no GPU) builds machine code for each way of drawing the
// first time it is used, longest on a machine that has never run the game (less once its cache
// holds them). Pictures are one way per pair of "is the width / the height a power of two", so a
// clear picture is drawn here at each of the four, plus a blended fill, one per frame; before, the
// title's first frame and the menu's first small label each stalled on them.
namespace {
constexpr int kWarmSizes[][2] = {{2, 2}, {3, 3}, {3, 2}, {2, 3}};
}

int SdlBackend::warmUpSteps() const { return ok() ? 1 + static_cast<int>(std::size(kWarmSizes)) : 0; }

void SdlBackend::warmUp(int step) {
    if (!ok() || step < 0 || step >= warmUpSteps()) return;
    // The same background each time: no need to wait for the display's refresh (with a GPU, or the
    // code already built, the whole warm-up then takes a few ms instead of five refreshes).
    if (step == 0) {
        SDL_RendererInfo info{};
        warmPaced_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        if (warmPaced_) SDL_RenderSetVSync(renderer_, 0);
    }
    clearToBackground();
    const SDL_FRect at{0, 0, 2, 2};
    SDL_Texture* dot = nullptr;
    if (step == 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRectF(renderer_, &at);
    } else if ((dot = TextCache::upload(renderer_, Image(kWarmSizes[step - 1][0], kWarmSizes[step - 1][1])))) {
        // Clear pixels, blended: nothing shows. Turned as well, as sprites are.
        SDL_RenderCopyF(renderer_, dot, nullptr, &at);
        SDL_RenderCopyExF(renderer_, dot, nullptr, &at, 30.0, nullptr, SDL_FLIP_NONE);
    }
    shownAny_ = true;
    {
        FrameStats::Scope wait(FrameStats::Part::Present);
        SDL_RenderPresent(renderer_);
    }
    if (dot) SDL_DestroyTexture(dot);  // after the present, which draws what was queued
    if (step == warmUpSteps() - 1) endWarmUp();
}

void SdlBackend::endWarmUp() {
    if (!warmPaced_) return;
    SDL_RenderSetVSync(renderer_, 1);
    warmPaced_ = false;
}

void SdlBackend::present() {
    if (!ok()) return;
    endWarmUp();  // the game's frames wait for the display again, however the warm-up ended
    if (!musicWanted_.empty()) startMusic();
    held_ = !draw_->draw();
    if (held_ && shownAny_) return;
    if (held_) {
        // Nothing on screen yet: a plain background rather than whatever the window holds, while the
        // first scene's art is made.
        clearToBackground();
    }
    shownAny_ = true;
    FrameStats::Scope wait(FrameStats::Part::Present);
    SDL_RenderPresent(renderer_);
}

bool SdlBackend::screenshot(const std::string& path) {
    if (!ok()) {
        Log::error("screenshot: no window");
        return false;
    }
    // The back buffer is undefined after a present, so draw the frame again and read it before. A
    // screenshot waits for the art the frame needs.
    draw_->setWindowMode(false);
    draw_->draw();
    draw_->setWindowMode(true);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = false;
    if (!s) {
        Log::error(fmt::format("screenshot: cannot make a {}x{} surface: {}", w, h, SDL_GetError()));
    } else if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        Log::error(std::string("screenshot: cannot read the frame: ") + SDL_GetError());
    } else {
        // The window has no use for transparency: make the picture opaque like the screen.
        auto* px = static_cast<std::uint8_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * s->pitch + x * 4 + 3] = 255;
        const std::string error = ImageLibrary::writePng(s, path);
        ok = error.empty();
        if (!ok) Log::error(fmt::format("screenshot: cannot write {}: {}", path, error));
    }
    if (s) SDL_FreeSurface(s);
    SDL_RenderPresent(renderer_);
    return ok;
}

void SdlBackend::startTextInput(int x, int y, int w, int h) {
    if (!ok()) return;
    // The loop speaks drawing pixels; the input method wants window coordinates.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float kx = ow > 0 ? static_cast<float>(ww) / ow : 1, ky = oh > 0 ? static_cast<float>(wh) / oh : 1;
    Camera::View v = view();
    x += v.x;
    y += v.y;
    SDL_Rect r{static_cast<int>(x * kx), static_cast<int>(y * ky), static_cast<int>(w * kx), static_cast<int>(h * ky)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void SdlBackend::stopTextInput() {
    if (ok()) SDL_StopTextInput();
}

void SdlBackend::setFullScreen(bool on) {
    if (!window_) return;
    if (on != fullScreenOn_ && switchFullScreen(on)) fullScreenOn_ = on;
    Device::fullScreen = fullScreenOn_;  // a switch that failed is not recorded as made
    followSize();
}

bool SdlBackend::switchFullScreen(bool on) {
    if (on) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        coverByHand_ = !WindowManager::doesFullScreen(window_);
    }
    if (!coverByHand_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("window: cannot switch full screen: ") + SDL_GetError());
        return false;
    }
    if (!on) {
        // Most managers put the window back themselves; asking again costs nothing and covers
        // those that do not (and the window covering the display by hand).
        if (coverByHand_) SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        return true;
    }
    if (!coverByHand_) return true;
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &b) != 0 || b.w <= 0 || b.h <= 0) {
        Log::warning(std::string("window: cannot switch full screen: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, b.x, b.y);
    SDL_SetWindowSize(window_, b.w, b.h);
    SDL_RaiseWindow(window_);
    return true;
}

void SdlBackend::toggleFullScreen() {
    // Through Device, so the game's own record of the switch stays true.
    Device::setFullScreen(!fullScreenOn_);
    if (!Device::fullScreenHook) setFullScreen(Device::fullScreen);
}

// A clip in the device's own format plays from its bytes (held beside the chunk); any other is
// converted into a copy.
Mix_Chunk* SdlBackend::chunkOf(const std::vector<std::uint8_t>& wav) const {
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(wav[at] | wav[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (wav.size() > 44 && std::equal(wav.begin(), wav.begin() + 4, "RIFF") &&
        std::equal(wav.begin() + 8, wav.begin() + 16, "WAVEfmt ") && u32(16) == 16 && u16(20) == 1 &&
        std::equal(wav.begin() + 36, wav.begin() + 40, "data") && u32(40) == wav.size() - 44 && wav.size() % 2 == 0 &&
        mix_->querySpec(&rate, &format, &channels) == 1 && format == AUDIO_S16LSB &&
        rate == static_cast<int>(u32(24)) && channels == static_cast<int>(u16(22)) && u16(34) == 16)
        return mix_->quickLoadRaw(const_cast<Uint8*>(wav.data() + 44), static_cast<Uint32>(wav.size() - 44));
    return mix_->loadWavRw(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

// The device takes the clips' own format (SDL converts for the hardware as it plays), so a clip
// plays straight from its bytes: loaded at 44.1 kHz stereo every clip was a second copy four times
// its size.
void SdlBackend::openSound() {
    const MixerLibrary* mix = MixerLibrary::get();
    bool on = false;
    if (!mix) {
        Log::warning(fmt::format("sound: {}, playing silently", MixerLibrary::why()));
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
               mix->openAudioDevice(Audio::kClipRate, AUDIO_S16LSB, 1, 512, nullptr, 0) != 0) {
        Log::warning(fmt::format("sound: no audio device ({}), playing silently", SDL_GetError()));
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        mix->allocateChannels(16);
        // Voices and music mix at half level and the limiter brings the sum back up, so sounds that
        // meet never clip.
        {
            std::lock_guard lock(volumeMutex_);
            mix->volume(-1, MixLimiter::kMixerVolume * volumes_[1] / Audio::kVolumeSteps);
            mix->volumeMusic(MixLimiter::kMixerVolume * volumes_[0] / Audio::kVolumeSteps);
        }
        limiter_ = std::make_unique<MixLimiter>(Audio::kClipRate);
        mix->setPostMix(
            [](void* limiter, Uint8* stream, int len) {
                static_cast<MixLimiter*>(limiter)->process(reinterpret_cast<std::int16_t*>(stream),
                                                           static_cast<std::size_t>(len) / 2);
            },
            limiter_.get());
        on = true;
    }
    {
        std::lock_guard lock(soundMutex_);
        mix_ = mix;
        audio_ = on;
        soundTried_ = true;
    }
    soundOpened_.notify_all();
}

bool SdlBackend::soundOn() const {
    std::unique_lock lock(soundMutex_);
    soundOpened_.wait(lock, [this] { return soundTried_; });
    return audio_;
}

void SdlBackend::prepareChunks() {
    if (!audio_) return;
    for (const std::string& name : Assets::clipNames()) {
        if (stopPreparing_) return;
        if (Assets::isMusic(name)) continue;
        // Made here if no worker has it yet; a worker making it is waited for.
        auto wav = Assets::clipShared(name);
        if (!wav || wav->empty()) continue;
        Mix_Chunk* chunk = chunkOf(*wav);
        if (!chunk) continue;  // the play that wants it says why
        std::lock_guard lock(chunkMutex_);
        Chunk& c = chunks_[name];
        if (c.chunk) {
            mix_->freeChunk(chunk);  // a play got there first
            continue;
        }
        c = Chunk{chunk, std::move(wav)};
    }
}

void SdlBackend::waitForChunks() {
    if (preparer_.joinable()) preparer_.join();
}

bool SdlBackend::chunkLoaded(const std::string& name) {
    std::lock_guard lock(chunkMutex_);
    auto it = chunks_.find(name);
    return it != chunks_.end() && it->second.chunk;
}

void SdlBackend::playClip(const std::string& name) {
    if (!audio_) return;
    FrameStats::Scope sound(FrameStats::Part::Sound);
    auto wav = Assets::clipShared(name);
    if (!wav || wav->empty()) {
        if (warned_.insert(name).second) Log::warning(fmt::format("sound: no clip named \"{}\"", name));
        return;
    }
    std::lock_guard lock(chunkMutex_);
    Chunk& c = chunks_[name];
    if (!c.chunk || c.from != wav) {
        // Not prepared yet (or the clip was replaced): loaded now, in this frame.
        if (c.chunk) mix_->freeChunk(c.chunk);
        c.chunk = chunkOf(*wav);
        c.from = wav;
        if (!c.chunk && warned_.insert(name).second)
            Log::warning(fmt::format("sound: clip \"{}\" does not load: {}", name, SDL_GetError()));
    }
    if (c.chunk) mix_->playChannel(-1, c.chunk, 0);  // no free channel: this one is skipped
}

void SdlBackend::playMusic(const std::string& name, bool loop) {
    stopMusic();
    if (!Assets::hasClip(name)) {
        if (warned_.insert(name).second) Log::warning(fmt::format("sound: no music named \"{}\"", name));
        return;
    }
    musicWanted_ = name;
    musicLoop_ = loop;
    Assets::prefer(name);
    startMusic();
}

// Music is long to make: it starts when its worker has made it, never by making it in a frame.
void SdlBackend::startMusic() {
    if (!audio_) return;
    if (Assets::workersRunning() && !Assets::clipReady(musicWanted_)) return;
    FrameStats::Scope sound(FrameStats::Part::Sound);
    std::string name = std::move(musicWanted_);
    musicWanted_.clear();
    auto bytes = Assets::clipShared(name);
    if (!bytes || bytes->empty()) {
        if (warned_.insert(name).second) Log::warning(fmt::format("sound: no music named \"{}\"", name));
        return;
    }
    // Held, not copied: the bytes stay while the music plays even if the clip is replaced.
    musicBytes_ = std::move(bytes);
    music_ = mix_->loadMusRw(SDL_RWFromConstMem(musicBytes_->data(), static_cast<int>(musicBytes_->size())), 1);
    if (!music_) {
        if (warned_.insert(name).second)
            Log::warning(fmt::format("sound: music \"{}\" does not load: {}", name, SDL_GetError()));
        musicBytes_.reset();
        return;
    }
    mix_->playMusic(music_, musicLoop_ ? -1 : 0);
}

// The player's levels, over the mixer's half level; kept for a device that opens later.
void SdlBackend::setVolumes(int music, int effects) {
    std::lock_guard lock(volumeMutex_);
    volumes_[0] = music;
    volumes_[1] = effects;
    if (!audio_) return;
    mix_->volume(-1, MixLimiter::kMixerVolume * effects / Audio::kVolumeSteps);
    mix_->volumeMusic(MixLimiter::kMixerVolume * music / Audio::kVolumeSteps);
}

void SdlBackend::fadeOutMusic(int ms) {
    musicWanted_.clear();
    // Kept until the next music or the end: freeing a fading music would wait for its fade.
    if (music_) mix_->fadeOutMusic(ms);
}

void SdlBackend::stopMusic() {
    musicWanted_.clear();
    if (!music_) return;
    mix_->haltMusic();
    mix_->freeMusic(music_);
    music_ = nullptr;
    musicBytes_.reset();
}

}  // namespace eng
