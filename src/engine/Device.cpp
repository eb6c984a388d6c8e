/*
 * Holds what the game asks of the device in static fields, passes web pages and full-screen
 * changes on to hooks, and hands out a lasting device id. The id is cached in memory on first use;
 * behind the cache it is read from a file in the data folder, or made and written there. The data
 * folder therefore has to be set before the id is first asked for, or that id is not saved.
 */
#include "engine/Device.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "engine/SqliteFile.h"

#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Process.h"

namespace eng {

namespace fs = std::filesystem;

std::vector<std::string> Device::openedUrls;
std::function<void(const std::string&)> Device::urlHook;
bool Device::quitRequested = false;
// Readable by the driver (a script can check the frame rate and the full-screen switch).
int Device::targetFrameRate = 60;
MOFU_FIELD(Device, targetFrameRate);
bool Device::fullScreen = false;
MOFU_FIELD(Device, fullScreen);
std::function<void(bool)> Device::fullScreenHook;
std::string Device::dataDir_;
std::string Device::id_;

void Device::setDataDir(const std::string& dir) {
    // Setting the same folder again keeps the cached id; a different one makes the next uniqueId()
    // read or create the id there.
    if (dir != dataDir_) id_.clear();
    dataDir_ = dir;
}

// Checks the 8-4-4-4-12 shape in lower-case hex only; the version and variant digits are not
// looked at.
bool Device::isUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string Device::makeUuid() {
    std::random_device rd;
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 4) {
        // One draw gives 32 bits, stored as four bytes with the lowest first, so four draws fill
        // the array.
        const std::uint32_t r = rd();
        for (std::size_t k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string s;
    s.reserve(36);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Two hex digits per byte put these hyphens at text positions 8, 13, 18 and 23, where
        // isUuid() expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += fmt::format("{:02x}", b[i]);
    }
    return s;
}

std::string Device::uniqueId() {
    // loadId() fills id_ itself, so later calls skip this until the id is cleared. The id goes to
    // Log::secret before the caller gets it.
    if (id_.empty()) Log::secret(loadId());
    return id_;
}

std::string Device::loadId() {
    if (dataDir_.empty()) {
        id_ = makeUuid();
        Log::warning("device: no data folder, the device id lasts for this run only");
        return id_;
    }
    const fs::path file = fs::path(dataDir_) / kIdFile;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        // Only the first few bytes matter: an id is 36 characters, anything longer is not ours.
        std::ifstream in(file, std::ios::binary);
        // A file shorter than the buffer ends the read early, which is expected: gcount gives the
        // bytes that arrived, 0 if the file did not open.
        std::string text(64, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        // The newline written after the id was trimmed above, so exactly 36 characters remain.
        if (isUuid(text)) return id_ = text;
        Log::warning(fmt::format("device: {} is unreadable or not an id; a new device id replaces it", file.string()));
    }
    id_ = makeUuid();
    // The result is not tested here: without a folder the write below fails and logs it.
    SqliteFile::makeFolder(dataDir_, ec);
    // Write beside and rename, so a kill mid-write never leaves half an id behind.
    const fs::path tmp = fs::path(dataDir_) / (std::string(kIdFile) + ".tmp");
    {
        // The id is the key to the player's account: readable by this account only.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // The descriptor is needed only to create the file with mode 0600, which the stream then
        // keeps on opening it. An existing file keeps its old mode through open().
        if (fd >= 0) ::close(fd);
        SqliteFile::makePrivate(tmp.string());
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << id_ << '\n';
        // Flushed so that a failed write shows in the stream's state before it is tested.
        out.flush();
        if (!out) {
            Log::warning(fmt::format("device: cannot write {}; the device id lasts for this run only", file.string()));
            fs::remove(tmp, ec);
            return id_;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        Log::warning(fmt::format("device: cannot write {} ({}); the device id lasts for this run only", file.string(),
                                 ec.message()));
        // Comes after the warning because this call overwrites ec.
        fs::remove(tmp, ec);
    }
    return id_;
}

void Device::openUrl(const std::string& url) {
    openedUrls.push_back(url);
    if (urlHook) urlHook(url);
}

void Device::setFullScreen(bool on) {
    fullScreen = on;
    if (fullScreenHook) fullScreenHook(on);
}

// Clearing id_ makes the next uniqueId() read the file again, or make a new id when there is no
// folder. Full screen is set directly, so the hook is not called.
void Device::reset() {
    openedUrls.clear();
    urlHook = nullptr;
    quitRequested = false;
    targetFrameRate = 60;
    fullScreen = false;
    fullScreenHook = nullptr;
    id_.clear();
}

// The platform's hooks belong to the backend, which outlives the simulated process and clears them
// itself when it closes.
static const bool device_fresh = Process::onFresh(Process::Stage::Restore, [] {
    // Copied out first because reset() empties both hooks.
    auto urlHook = Device::urlHook;
    auto fullScreenHook = Device::fullScreenHook;
    Device::reset();
    Device::urlHook = std::move(urlHook);
    Device::fullScreenHook = std::move(fullScreenHook);
});

}  // namespace eng
