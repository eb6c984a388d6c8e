#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// What the game asks of the phone: its data folder, an identifier, opening a web page, quitting,
// the frame rate and full screen. Backends plug in through the hooks; headless runs
// and tests read the recorded fields instead.
class Device {
public:
    static void setDataDir(const std::string& dir);  // forgets the id read from the previous folder
    static const std::string& dataDir() { return dataDir_; }

    // A random UUID (version 4, lower-case text) made on first use and kept in `device-id` in the
    // data folder, outside the save store so that erasing the save keeps the device's identity.
    // A missing, unreadable or garbled file gets a new id (logged). Without a data folder the id
    // lasts for this process only. It is the key to the player's account: the log never shows it.
    static std::string uniqueId();
    static bool isUuid(const std::string& text);

    static void openUrl(const std::string& url);  // recorded in openedUrls, then urlHook if set
    static std::vector<std::string> openedUrls;
    static std::function<void(const std::string&)> urlHook;

    static void quit() { quitRequested = true; }
    static bool quitRequested;

    static void setTargetFrameRate(int fps) { targetFrameRate = fps; }
    static int targetFrameRate;

    static void setFullScreen(bool on);  // stored, then fullScreenHook if set
    static bool fullScreen;
    static std::function<void(bool)> fullScreenHook;

    static void reset();  // every field and hook back to process start; the data folder stays

    static constexpr const char* kIdFile = "device-id";

private:
    static std::string loadId();  // reads or makes id_, and returns it
    static std::string makeUuid();
    static std::string dataDir_;
    static std::string id_;  // cached for the current data folder
};

}  // namespace eng
