// The driver's script language: any text either plays or fails with a message, never crashes. Runs
// against a small scene of a button, a label and a text input, on a store in a folder of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Process.h"
#include "engine/Script.h"
#include "engine/Store.h"
#include "engine/TextInput.h"

namespace {

std::string folder() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("mofu-fuzz-script-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);  // `dump` and `shot` write here
        return d.string();
    }();
    return dir;
}

// Counts that would only make the run slow, and paths that would write outside the folder, are not
// what is being tested.
bool acceptable(const std::string& text) {
    if (text.find('/') != std::string::npos || text.find("..") != std::string::npos) return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string cmd, w;
        words >> cmd;
        if (cmd != "frames" && cmd != "until") continue;
        while (words >> w)
            if (w.size() > 3 && w.find_first_not_of("0123456789") == std::string::npos) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || !acceptable(text)) return 0;
    const std::string dir = folder();
    eng::Process::fresh();
    eng::Engine::unregisterAll();
    eng::Log::toStderr(false);
    eng::Store::open(dir);
    eng::Engine::addScene("tiny", [] {
        eng::Object* b = eng::Engine::make("button", nullptr, {100, 200, 0});
        b->touch.emplace();
        b->touch->size = {100, 100};
        eng::Object* label = eng::Engine::make("caption", nullptr, {0, -300, 0});
        label->label.emplace();
        label->label->text = "かいし！";
        eng::Engine::make("name input", nullptr, {0, -500, 0})->add<eng::TextInput>();
    });
    eng::Engine::loadScene("tiny");
    eng::Script script{eng::Script::Hooks{[] {}, nullptr}};
    std::istringstream in(text);
    if (!script.run(in, "fuzz") && script.error().empty()) std::abort();  // a failure always says why
    eng::Store::close();
    return 0;
}
