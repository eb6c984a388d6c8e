/*
 * Keeps the game's pictures and sound clips by name, either added ready-made or as a function that
 * makes them later. An item goes from Pending to Making to Ready; whoever sets Making, a caller or
 * a worker thread, runs the maker with the lock released while others wait for that item. Workers
 * take jobs from three lists: direct requests, then pictures for coming screens, then the start-up
 * queue. A lazy picture can drop its pixels once a texture has them and be painted again on
 * demand. With no workers running, things are made inside the call that asks.
 */
#include "engine/Assets.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>

#include "engine/FrameQueue.h"
#include "engine/FrameStats.h"
#include "engine/ImageIO.h"

namespace eng {

// Guards the maps, job lists and counters below. Makers and scaling run with it released, so a
// slow painting doesn't block calls about other assets.
std::mutex Assets::mutex_;
// One condition serves several kinds of waiter: an item leaving Making, a new job, room to paint
// ahead, and stopping. That is why wake-ups use notify_all and each wait tests its own predicate.
std::condition_variable Assets::changed_;
std::unordered_map<std::string, Assets::Pic> Assets::pictures_;
std::unordered_map<std::string, Assets::Clip> Assets::clips_;
// Starts at 1 because pictureVersion gives 0 for an unknown name.
std::uint64_t Assets::nextVersion_ = 1;
// Numbers additions of pictures and clips in one sequence, so rebuildQueue can keep the order they
// were added within a rank.
std::uint64_t Assets::nextSeq_ = 1;
std::vector<std::string> Assets::order_;
// The start-up work. Like the two lists below it is taken from the back, so the back holds the
// most needed job.
std::vector<Assets::Job> Assets::queue_;
// Direct requests and scaled copies, taken before anything else; the latest request goes first.
std::vector<Assets::Job> Assets::preferred_;
// Pictures named by ahead(), taken after preferred_ and before queue_.
std::vector<Assets::Job> Assets::soon_;
std::vector<std::thread> Assets::workers_;
bool Assets::stopping_ = false;
// Jobs that workers have taken and not finished; waitIdle and waitAsked need it at zero, since a
// taken job is no longer in any list.
int Assets::busy_ = 0;
// Start-up pictures being painted now. takeJob starts no other while this is above zero, because
// the size of a picture is unknown until it is made.
int Assets::aheadMaking_ = 0;
// Set after each finished job and cleared by the worker that trims the heap, so idle wake-ups
// don't trim again for nothing.
bool Assets::madeSinceTrim_ = false;

void Assets::addPicture(const std::string& name, Image img) {
    std::unique_lock lock(mutex_);
    Pic& p = pictures_[name];
    // The entry can't be replaced while another thread is making it or reading its pixels outside
    // the lock. The reference stays good across the wait because an unordered_map keeps its
    // elements in place when it grows.
    changed_.wait(lock, [&] { return p.state != State::Making; });
    p.img = std::move(img);
    p.madeW = p.img.w;
    p.madeH = p.img.h;
    p.scaled = Image();
    // Clearing the asked size also cancels a scaling job still in the list: valid() compares the
    // job's size with this one.
    p.askW = p.askH = 0;
    // Without a maker the pixels could not be painted again, so releasePixels leaves such a
    // picture alone and aheadBytes doesn't count it.
    p.make = nullptr;
    p.released = false;
    p.releaseAfter = false;
    p.state = State::Ready;
    // A new version marks new content. Painting the same picture again after a release keeps the
    // old number.
    p.version = nextVersion_++;
    p.seq = nextSeq_++;
}

void Assets::addPictureLazy(const std::string& name, std::function<Image()> make) {
    std::unique_lock lock(mutex_);
    Pic& p = pictures_[name];
    changed_.wait(lock, [&] { return p.state != State::Making; });
    p.img = Image();
    p.madeW = p.madeH = 0;
    p.scaled = Image();
    p.askW = p.askH = 0;
    p.make = std::move(make);
    p.state = State::Pending;
    p.released = false;
    p.releaseAfter = false;
    p.version = nextVersion_++;
    p.seq = nextSeq_++;
    if (!workers_.empty()) {
        queue_.insert(queue_.begin(), Job{false, name});  // after everything already queued
        changed_.notify_all();
    }
}

bool Assets::hasPicture(const std::string& name) {
    std::lock_guard lock(mutex_);
    return pictures_.count(name) != 0;
}

// Paints on the calling thread if the pixels are not there, and gives null only for an unknown
// name. The pointer is to the stored image itself, so a later release empties it and clear() ends
// its life.
const Image* Assets::picture(const std::string& name) {
    std::unique_lock lock(mutex_);
    auto it = pictures_.find(name);
    if (it == pictures_.end()) return nullptr;
    Pic& p = it->second;
    changed_.wait(lock, [&] { return p.state != State::Making; });
    if (p.state == State::Pending) {
        p.state = State::Making;
        // A copy, not a move: the maker is needed again if the pixels are released later.
        auto make = p.make;
        // The maker runs unlocked and may ask for other assets, but not for this same picture:
        // that call would wait for a Making state that only its own return can end.
        lock.unlock();
        Image img;
        {
            FrameStats::Scope paint(FrameStats::Part::Paint);
            img = make();
        }
        lock.lock();
        p.img = std::move(img);
        p.madeW = p.img.w;
        p.madeH = p.img.h;
        p.releaseAfter = false;
        p.state = State::Ready;
        changed_.notify_all();
    }
    return &p.img;
}

// An unknown name counts as ready, so a caller waiting for it is not held up by something that
// will never be made.
bool Assets::pictureReady(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = pictures_.find(name);
    return it == pictures_.end() || it->second.state == State::Ready;
}

std::uint64_t Assets::pictureVersion(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = pictures_.find(name);
    return it == pictures_.end() ? 0 : it->second.version;
}

// For lazy pictures only. Frees the pixels and cancels a scaled copy that was waiting or done; if
// a thread holds the entry in Making, the release is left as a mark for it.
void Assets::releasePixels(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = pictures_.find(name);
    if (it == pictures_.end() || !it->second.make) return;
    Pic& p = it->second;
    // A scaled copy nobody takes now would stay for the rest of the run.
    p.scaled = Image();
    p.askW = p.askH = 0;
    if (p.state == State::Making) {
        p.releaseAfter = true;  // a worker is reading them for a scaled copy
        return;
    }
    if (p.state != State::Ready) return;
    dropPixels(p);
    // A request from before the release was for the pixels the texture now has.
    std::erase_if(preferred_, [&](const Job& j) { return !j.clip && j.scaleW == 0 && j.name == name; });
    changed_.notify_all();  // room to paint ahead again
}

void Assets::dropPixels(Pic& p) {
    p.img = Image();
    p.img.px.shrink_to_fit();
    p.state = State::Pending;  // the version stays: the texture made from it is still right
    // Keeps valid() from accepting the picture for painting ahead and readyFor from waiting for
    // it, until textureGone clears the mark.
    p.released = true;
    p.releaseAfter = false;
}

// The size as last painted, which outlives a release of the pixels; 0 by 0 for an unknown name or
// a lazy picture not painted yet.
std::pair<int, int> Assets::pictureSize(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = pictures_.find(name);
    return it == pictures_.end() ? std::pair{0, 0} : std::pair{it->second.madeW, it->second.madeH};
}

// Asks for one copy of the picture at w by h; takeScaled collects it later. A picture has one
// asked size at a time, so asking for 64 by 64 after 32 by 32 makes the waiting 32 by 32 job
// invalid.
void Assets::askScaled(const std::string& name, int w, int h) {
    std::unique_lock lock(mutex_);
    auto it = pictures_.find(name);
    if (it == pictures_.end() || w <= 0 || h <= 0) return;
    Pic& p = it->second;
    if ((p.scaled.w == w && p.scaled.h == h) || (p.askW == w && p.askH == h)) return;
    p.askW = w;
    p.askH = h;
    // With no workers the copy is made before this returns, and scale() takes over the lock
    // already held here.
    if (workers_.empty()) {
        scale(lock, name, w, h);
        return;
    }
    preferred_.push_back(Job{false, name, w, h});
    changed_.notify_all();
}

// Hands the copy over by moving it, so it can be taken once; a copy of another size stays where it
// is.
bool Assets::takeScaled(const std::string& name, int w, int h, Image& out) {
    std::lock_guard lock(mutex_);
    auto it = pictures_.find(name);
    if (it == pictures_.end() || it->second.scaled.w != w || it->second.scaled.h != h) return false;
    out = std::move(it->second.scaled);
    it->second.scaled = Image();
    return true;
}

// Called and returns with the lock held; paints the picture first if its pixels are not there.
void Assets::scale(std::unique_lock<std::mutex>& lock, const std::string& name, int w, int h) {
    Pic& p = pictures_[name];
    changed_.wait(lock, [&] { return p.state != State::Making; });
    if (p.askW != w || p.askH != h) return;  // asked for another size meanwhile
    bool paint = p.state == State::Pending;
    p.state = State::Making;  // nobody replaces or frees the pixels while they are read
    auto make = p.make;
    lock.unlock();
    Image img;
    if (paint) {
        FrameStats::Scope scope(FrameStats::Part::Paint);
        img = make();
    }
    lock.lock();
    if (paint) {
        p.img = std::move(img);
        p.madeW = p.img.w;
        p.madeH = p.img.h;
    }
    // The resize reads p.img without the lock. That works because the state is still Making, which
    // holds off adders and makes a release wait.
    lock.unlock();
    Image small;
    {
        FrameStats::Scope scope(FrameStats::Part::Paint);
        small = ImageIO::resized(p.img, w, h);
    }
    lock.lock();
    p.state = State::Ready;
    if (p.releaseAfter) {
        dropPixels(p);  // the copy was cancelled with the release
    } else if (p.askW == w && p.askH == h) {
        p.scaled = std::move(small);
        p.askW = p.askH = 0;
    }
    changed_.notify_all();
}

// Waits for the direct requests and for jobs in progress, but not for the ahead and start-up
// lists.
void Assets::waitAsked() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [] {
        return busy_ == 0 &&
               std::none_of(preferred_.begin(), preferred_.end(), [](const Job& j) { return valid(j, true); });
    });
}

void Assets::addClip(const std::string& name, std::vector<std::uint8_t> wav) {
    std::unique_lock lock(mutex_);
    Clip& c = clips_[name];
    changed_.wait(lock, [&] { return c.state != State::Making; });
    // The new buffer replaces the pointer and leaves the old bytes untouched, so a holder of the
    // earlier shared_ptr can go on reading them.
    c = Clip{std::make_shared<const std::vector<std::uint8_t>>(std::move(wav)), nullptr, State::Ready, nextSeq_++, false};
}

void Assets::addClipLazy(const std::string& name, std::function<std::vector<std::uint8_t>()> make) {
    addLazyClip(name, std::move(make), false);
}

void Assets::addLazyClip(const std::string& name, std::function<std::vector<std::uint8_t>()> make, bool music) {
    std::unique_lock lock(mutex_);
    Clip& c = clips_[name];
    changed_.wait(lock, [&] { return c.state != State::Making; });
    // The buffer starts empty but not null, so an entry has a buffer to point to even before its
    // maker has run.
    c = Clip{std::make_shared<const std::vector<std::uint8_t>>(), std::move(make), State::Pending, nextSeq_++, music};
    if (!workers_.empty()) {
        queue_.insert(queue_.begin(), Job{true, name});
        changed_.notify_all();
    }
}

void Assets::addMusicLazy(const std::string& name, std::function<std::vector<std::uint8_t>()> make) {
    addLazyClip(name, std::move(make), true);
}

bool Assets::isMusic(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = clips_.find(name);
    return it != clips_.end() && it->second.music;
}

bool Assets::hasClip(const std::string& name) {
    std::lock_guard lock(mutex_);
    return clips_.count(name) != 0;
}

// The plain pointer doesn't keep the bytes alive: adding the clip again or clearing can free them.
// Use clipShared to hold on to them.
const std::vector<std::uint8_t>* Assets::clip(const std::string& name) { return clipShared(name).get(); }

std::shared_ptr<const std::vector<std::uint8_t>> Assets::clipShared(const std::string& name) {
    std::unique_lock lock(mutex_);
    auto it = clips_.find(name);
    if (it == clips_.end()) return nullptr;
    Clip& c = it->second;
    changed_.wait(lock, [&] { return c.state != State::Making; });
    if (c.state == State::Pending) {
        c.state = State::Making;
        // Moved out, unlike a picture's maker: a clip's bytes are never released, so it is made
        // once.
        auto make = std::move(c.make);
        lock.unlock();
        std::vector<std::uint8_t> wav;
        {
            FrameStats::Scope sound(FrameStats::Part::Sound);
            wav = make();
        }
        lock.lock();
        c.wav = std::make_shared<const std::vector<std::uint8_t>>(std::move(wav));
        c.state = State::Ready;
        changed_.notify_all();
    }
    return c.wav;
}

bool Assets::clipReady(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = clips_.find(name);
    return it == clips_.end() || it->second.state == State::Ready;
}

// The index of the first prefix that matches. With the order "ui/", "bg/", the name "bg/sky" gets
// 1 and "fx/hit" gets 2, after all listed ones.
int Assets::rank(const std::string& name) {
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (name.compare(0, order_[i].size(), order_[i]) == 0) return static_cast<int>(i);
    return static_cast<int>(order_.size());
}

// Needs the lock held. With rank and sequence pairs (0,3), (0,5) and (1,1), the sorted list is
// (1,1), (0,5), (0,3), and taking from the back starts with (0,3).
void Assets::rebuildQueue() {
    struct Keyed {
        int rank;
        std::uint64_t seq;
        Job job;
    };
    std::vector<Keyed> all;
    for (auto& [name, p] : pictures_)
        if (p.state == State::Pending) all.push_back({rank(name), p.seq, Job{false, name}});
    for (auto& [name, c] : clips_)
        if (c.state == State::Pending) all.push_back({rank(name), c.seq, Job{true, name}});
    // Back of the vector first: the most needed goes last.
    std::sort(all.begin(), all.end(),
              [](const Keyed& a, const Keyed& b) { return a.rank != b.rank ? a.rank > b.rank : a.seq > b.seq; });
    queue_.clear();
    for (auto& k : all) queue_.push_back(std::move(k.job));
}

void Assets::paintOrder(std::vector<std::string> prefixes) {
    std::lock_guard lock(mutex_);
    order_ = std::move(prefixes);
    if (!workers_.empty()) rebuildQueue();
}

void Assets::prefer(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (workers_.empty()) return;
    auto p = pictures_.find(name);
    bool isClip = p == pictures_.end();
    if (isClip) {
        auto c = clips_.find(name);
        if (c == clips_.end() || c->second.state != State::Pending) return;
    } else if (p->second.state != State::Pending) {
        return;
    }
    for (const Job& j : preferred_)
        if (j.name == name && j.clip == isClip) return;
    preferred_.push_back(Job{isClip, name});
    changed_.notify_all();
}

// An entry ending in "/" stands for the pictures whose names start with it; others must match
// exactly. For "a/", "b" with a/1, a/2 and b pending, the list gets b, a/2, a/1, so a/1 is taken
// first.
void Assets::ahead(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    if (workers_.empty() || names.empty()) return;
    // Where in the list a picture is asked for; names.size() when it is not.
    auto place = [&](const std::string& name) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& n = names[i];
            if (n == name || (!n.empty() && n.back() == '/' && name.compare(0, n.size(), n) == 0)) return i;
        }
        return names.size();
    };
    std::vector<std::pair<std::size_t, std::string>> asked;
    for (auto& [name, p] : pictures_)
        if (p.state == State::Pending && !p.released && place(name) < names.size())
            asked.emplace_back(place(name), name);
    // In the order asked, then by name; the back of the list is taken first.
    std::sort(asked.rbegin(), asked.rend());
    // Asked again, a picture moves up with the newer screen's.
    std::erase_if(soon_, [&](const Job& j) { return place(j.name) < names.size(); });
    for (auto& [at, name] : asked) soon_.push_back(Job{false, std::move(name)});
    changed_.notify_all();
}

// True when none of the named pictures still has to be made; otherwise it moves the missing ones
// to the direct requests. Unknown and released names don't hold it back.
bool Assets::readyFor(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    // A settled run (headless, or a script in the browser) plays the same frames whatever the painting
    // takes: what shows waits for nothing, and a frame whose art is not made yet is held instead.
    if (workers_.empty() || FrameQueue::settled()) return true;
    bool ready = true;
    for (const std::string& name : names) {
        auto it = pictures_.find(name);
        if (it == pictures_.end() || it->second.state == State::Ready || it->second.released) continue;
        ready = false;
        if (it->second.state != State::Pending) continue;  // being made
        if (std::none_of(preferred_.begin(), preferred_.end(), [&](const Job& j) { return !j.clip && j.name == name; }))
            preferred_.push_back(Job{false, name});
    }
    if (!ready) changed_.notify_all();
    return ready;
}

// With its texture lost, a released picture counts as missing again, so ahead() and readyFor()
// will have it painted.
void Assets::textureGone(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = pictures_.find(name);
    if (it != pictures_.end() && it->second.state == State::Pending) it->second.released = false;
}

// Jobs are not always removed when their asset changes, so they are tested on being taken. `asked`
// is true for direct requests, which may bring released pixels back.
bool Assets::valid(const Job& j, bool asked) {
    if (j.scaleW > 0) {
        auto it = pictures_.find(j.name);
        return it != pictures_.end() && it->second.askW == j.scaleW && it->second.askH == j.scaleH;
    }
    if (j.clip) {
        auto it = clips_.find(j.name);
        return it != clips_.end() && it->second.state == State::Pending;
    }
    // Released pixels come back only when asked for (preferred), never from the start-up queue.
    auto it = pictures_.find(j.name);
    return it != pictures_.end() && it->second.state == State::Pending && (asked || !it->second.released);
}

// Pixel bytes of finished lazy pictures, the ones a release can free.
std::size_t Assets::aheadBytes() {
    std::size_t n = 0;
    for (auto& [name, p] : pictures_)
        if (p.make && p.state == State::Ready) n += p.img.px.size();
    return n;
}

// Call with the lock held. With a null job it only tells whether there is work a worker could take
// now, yet it still throws out stale entries on the way.
bool Assets::takeJob(Job* job) {
    while (!preferred_.empty()) {
        if (!valid(preferred_.back(), true)) {
            preferred_.pop_back();
            continue;
        }
        if (job) {
            *job = std::move(preferred_.back());
            preferred_.pop_back();
        }
        return true;
    }
    while (!soon_.empty()) {
        if (!valid(soon_.back(), false)) {
            soon_.pop_back();
            continue;
        }
        // The job stays in the list for when a release makes room, and the search goes on to the
        // start-up queue.
        if (aheadBytes() >= kSoonBytes) break;
        if (job) {
            *job = std::move(soon_.back());
            soon_.pop_back();
        }
        return true;
    }
    // Painting ahead stops while the pictures made and not yet handed to a texture hold enough, or
    // another worker is painting ahead: a picture the next screen needs is asked for (preferred)
    // when it is not there.
    const bool full = aheadMaking_ > 0 || aheadBytes() >= kPaintAheadBytes;
    for (std::size_t i = queue_.size(); i-- > 0;) {
        if (!valid(queue_[i], false)) {
            queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Clips are not held back by the picture limit, so the scan passes over pictures to reach
        // a clip further down.
        if (full && !queue_[i].clip) continue;
        if (job) {
            *job = std::move(queue_[i]);
            job->ahead = !job->clip;
            queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
    }
    return false;
}

// Idle also covers start-up pictures held back by the memory limit: they stay queued, but no
// worker may take them yet.
void Assets::waitIdle() {
    std::unique_lock lock(mutex_);
    if (workers_.empty()) return;
    changed_.wait(lock, [] { return busy_ == 0 && !takeJob(nullptr); });
}

void Assets::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Job job;
        if (!stopping_ && !takeJob(&job)) {
            if (madeSinceTrim_) {
                // All made: the painting's scratch memory goes back to the system instead of staying
                // in this thread's heap for the rest of the run.
                madeSinceTrim_ = false;
                lock.unlock();
                malloc_trim(0);
                lock.lock();
            }
            // The predicate takes the job itself, under the lock, so two workers can't get the
            // same one. It is tested before sleeping, so work added during the trim is not missed.
            changed_.wait(lock, [&] { return stopping_ || takeJob(&job); });
        }
        // A job already taken is finished even when stopping, because it has left its list; only a
        // worker without one leaves here.
        if (stopping_ && job.name.empty()) return;
        ++busy_;
        if (job.scaleW > 0) {
            scale(lock, job.name, job.scaleW, job.scaleH);
        } else if (job.clip) {
            Clip& c = clips_[job.name];
            c.state = State::Making;
            auto make = c.make;
            lock.unlock();
            auto wav = std::make_shared<const std::vector<std::uint8_t>>(make());
            lock.lock();
            c.wav = std::move(wav);
            c.make = nullptr;
            c.state = State::Ready;
        } else {
            Pic& p = pictures_[job.name];
            p.state = State::Making;
            auto make = p.make;
            aheadMaking_ += job.ahead;
            lock.unlock();
            Image img = make();
            lock.lock();
            aheadMaking_ -= job.ahead;
            p.img = std::move(img);
            p.madeW = p.img.w;
            p.madeH = p.img.h;
            p.releaseAfter = false;  // only a scaled copy's reading is cancelled by a release
            p.state = State::Ready;
        }
        --busy_;
        madeSinceTrim_ = true;
        changed_.notify_all();
        if (stopping_) return;
    }
}

void Assets::startWorkers(int count) {
    // A process can end by exit() with the workers still running (Xlib ends it so when the display
    // goes away); the workers are stopped first, or their threads would still be joinable when the
    // list is destroyed and the exit would end in std::terminate.
    static const bool stopAtExit = [] { return std::atexit([] { Assets::stopWorkers(); }) == 0; }();
    (void)stopAtExit;
    std::lock_guard lock(mutex_);
    if (!workers_.empty() || count <= 0) return;
    stopping_ = false;
    // Pictures and clips added before the workers existed were not queued, so the list is built
    // from whatever is pending now.
    rebuildQueue();
    for (int i = 0; i < count; ++i) workers_.emplace_back(&Assets::work);
}

void Assets::stopWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    // Joined without the lock, since a worker needs it to finish its job and leave. A worker must
    // not call this itself, as it would join its own thread.
    for (std::thread& t : workers_) t.join();
    std::lock_guard lock(mutex_);
    workers_.clear();
    // Only the jobs go; pending items keep their makers and are made on demand or queued again by
    // startWorkers.
    queue_.clear();
    preferred_.clear();
    soon_.clear();
    stopping_ = false;
}

bool Assets::workersRunning() {
    std::lock_guard lock(mutex_);
    return !workers_.empty();
}

// Counts released pictures too, as they are Pending again, so it need not fall to zero.
int Assets::pendingCount() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [k, p] : pictures_) n += p.state != State::Ready;
    for (auto& [k, c] : clips_) n += c.state != State::Ready;
    return n;
}

std::vector<std::string> Assets::pictureNames() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(pictures_.size());
    for (auto& [k, v] : pictures_) names.push_back(k);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Assets::clipNames() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (auto& [k, v] : clips_) names.push_back(k);
    std::sort(names.begin(), names.end());
    return names;
}

void Assets::clear() {
    // Comes first because a worker keeps a reference into the maps while it makes an item, and
    // before the lock because stopWorkers takes the same mutex.
    stopWorkers();
    std::lock_guard lock(mutex_);
    pictures_.clear();
    clips_.clear();
    order_.clear();
}

}  // namespace eng
