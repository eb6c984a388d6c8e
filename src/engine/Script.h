#pragma once
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// The scripted driver: plays a plain-text script against the running game, one command a line.
//   frames N | touch NAME | press NAME | drag X Y | release | back | type "TEXT"
//   clock +SECONDS | clock "yyyy/MM/dd HH:mm:ss" | set PATH VALUE | expect PATH OP VALUE
//   until PATH OP VALUE within N | dump FILE | shot FILE | restart | call FILE
// `call` plays another script's lines in place (FILE relative to the calling script's folder).
// PATH: Class.field[i][j] | store:KEY | count:PREFIX | pos:NAME.x / .y | text:NAME
// VALUE: 12, -1.5, "text", null, true, false. OP: == != < <= > >=. `#` starts a comment.
class Script {
public:
    struct Hooks {
        std::function<void()> restart;                        // a simulated new process
        std::function<bool(const std::string&)> screenshot;   // write a PNG
        std::function<void()> frame;                          // runs one frame; Engine::frame when empty
        // A window's play ends once the game is closed (its window, a signal, the game's own exit):
        // the rest of the script is not played. Headless scripts play on, to check what follows.
        bool stopOnQuit = false;
    };

    // A command that another part of the game adds (the cloud's "cloud ..."). It gets the line's
    // tokens, quotes kept, and throws a std::exception saying its usage or what went wrong.
    using Command = std::function<void(const std::vector<std::string>& tok)>;
    static void addCommand(const std::string& name, Command command);
    // A path kind another part adds ("cloud:..."): it gets what follows the colon.
    using PathReader = std::function<nlohmann::json(const std::string& arg)>;
    static void addPath(const std::string& kind, PathReader reader);

    explicit Script(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Runs every command. Returns true when the script passed; otherwise `error()` says where and why.
    bool run(std::istream& in, const std::string& source);
    bool runFile(const std::string& path);
    const std::string& error() const { return error_; }
    bool ranFrames() const { return ranFrames_; }

    // What a path reads now (also used by tests); `hint` picks int or string for store keys.
    static nlohmann::json read(const std::string& path, const nlohmann::json& hint);
    static nlohmann::json parseValue(const std::string& token);
    static bool compare(const nlohmann::json& seen, const std::string& op, const nlohmann::json& want);
    static nlohmann::json dumpState();
    // dumpState() as the text `dump` and --dump write. Never throws on what a field holds: bytes
    // that are not UTF-8 come out as U+FFFD.
    static std::string dumpText();
    static std::vector<std::string> tokenize(const std::string& line);

private:
    static constexpr std::size_t kMaxCallDepth = 8;
    void play(std::istream& in, const std::string& source);
    void call(const std::string& file);
    void exec(const std::vector<std::string>& tok, const std::string& rest);
    static std::map<std::string, Command>& commands();
    static std::map<std::string, PathReader>& paths();
    void step(int n = 1);

    Hooks hooks_;
    std::string error_;
    std::vector<std::string> sources_;  // the scripts being played, the caller first
    bool ranFrames_ = false;
    float pointerX_ = 0, pointerY_ = 0;
};

}  // namespace eng
