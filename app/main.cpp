/*
 * Turns the command line into program options, picks the cloud and hands control to
 * eng::Program::run(). Cloud, rivals and fonts are set before that call, so they are in place when
 * the game starts. The window is passed as a function, which leaves it to the program to decide
 * when to open one.
 */
#include <CLI/CLI.hpp>

#include "cloud/Cloud.h"
#include "cloud/EmbeddedCloud.h"
#include "engine/Program.h"
#include "engine/SdlBackend.h"
#include "scenes/GameSetup.h"

int main(int argc, char** argv) {
    eng::ProgramOptions o;
    CLI::App app{"もふもふ: find the creatures hiding under the fluff"};
    // Must come before the options are added, since CLI11 copies these defaults into each option
    // as it is created. A repeated option then takes its last value instead of being an error.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--headless", o.headless, "no window and no sound; deterministic");
    app.add_option("--data-dir", o.dataDir, "folder of the save store (default: ~/.local/share/mofu)");
    std::string clock;
    // The option is kept so that the code after parsing can tell whether a clock was given at all;
    // the seed works the same way.
    auto* clockOpt = app.add_option("--clock", clock, "start a scripted clock at \"yyyy/MM/dd HH:mm:ss\"");
    std::uint32_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "random seed");
    app.add_option("--scene", o.scene, "start in this scene");
    app.add_option("--frames", o.frames, "frames to run, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--script", o.script, "driver script to play")->check(CLI::ExistingFile);
    app.add_option("--dump", o.dump, "write the state as JSON at exit");
    app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame at exit");
    app.add_option("--frame-stats", o.frameStats, "write every frame's CPU time by part (CSV) to this file");
    app.add_option("--width", o.width, "screen width in pixels")->check(CLI::Range(90, 8192));
    app.add_option("--height", o.height, "screen height in pixels")->check(CLI::Range(90, 8192));
    // The cloud: the embedded service unless a server is named (here or in MOFU_SERVER_URL).
    RemoteCloud::Options server = RemoteCloud::fromEnvironment();
    // `server` already holds the environment's values, so an option left out keeps them and one
    // given replaces them.
    app.add_option("--server", server.url, "cloud server URL, e.g. http://127.0.0.1:1337/parse (env MOFU_SERVER_URL)");
    app.add_option("--app-id", server.appId, "the server's application id (env MOFU_APP_ID)");
    app.add_option("--client-key", server.clientKey, "the server's client key (env MOFU_CLIENT_KEY)");
    app.add_flag("--allow-http", server.allowPlainHttp,
                 "talk plain http to a server that is not on this machine (anyone on the way can read and answer it)");
    int rivals = EmbeddedCloud::kDefaultRivals;
    app.add_option("--rivals", rivals, "rival players a new cloud.db of the embedded service gets (0: none)")
        ->check(CLI::Range(0, 1000));
    // Returns from main on --help or a bad argument.
    CLI11_PARSE(app, argc, argv);
    if (!server.url.empty()) Cloud::useServer(server);
    Cloud::setRivals(rivals);
    if (*clockOpt) o.clock = clock;
    if (*seedOpt) o.seed = seed;
    eng::Fonts::use(GameSetup::fonts());
    auto openWindow = [](int w, int h, std::string& error) -> std::unique_ptr<eng::Backend> {
        auto window = std::make_unique<eng::SdlBackend>(w, h, GameSetup::kWindowTitle);
        if (window->ok()) return window;
        // Copied out before `window` is destroyed on return; a null result tells the caller to
        // look at `error`.
        error = window->error();
        return nullptr;
    };
    return eng::Program::run(o, eng::Program::Game{&GameSetup::registerAll, GameSetup::firstScene(), openWindow,
                                                   GameSetup::kDataFolderName, "mofu"});
}
