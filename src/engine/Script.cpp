/*
 * Runs line-based scripts that drive the engine with input, clock changes, stored values and
 * checks. run and runFile lead to play, which splits each line into tokens and hands them to exec;
 * exec queues input or changes state, and steps frames for the commands that need them. Checks
 * fetch a value with read and judge it with compare. A failure is an exception that climbs through
 * play, gaining the source and line at each level, until run turns it into false and error_. The
 * pointer position and the stack of running sources carry over from line to line.
 */
#include "engine/Script.h"

#include <climits>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Store.h"

namespace eng {

using json = nlohmann::json;

namespace {

// Carries just the reason; play puts the source, line number and command in front as the error
// passes through.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Text not wrapped in quotes comes back unchanged, so callers can pass bare and quoted names
// alike. Inside quotes, backslash n becomes a line break and a backslash before another character
// is dropped.
std::string unquote(const std::string& s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return s;
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        // The bound keeps the closing quote from being taken as the escaped character; a backslash
        // right before it is kept as it is.
        if (s[i] == '\\' && i + 2 < s.size()) {
            char n = s[++i];
            out += n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "pos:NAME.x" and friends: the object name may be quoted, and may itself contain dots.
std::string objectName(const std::string& text) { return unquote(text); }

Object* needObject(const std::string& name) {
    Object* o = Engine::find(name);
    if (!o) throw ScriptError("no object named \"" + name + "\"");
    return o;
}

// Accepts 0 to 100000000. The throw inside the try lands in the catch below, so 12x (two of three
// characters used), a negative number and an overflow in stoll all end in the same message.
int toInt(const std::string& t, const char* what) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(t, &used);
        if (used != t.size() || v < 0 || v > 100000000) throw std::invalid_argument(t);
        return static_cast<int>(v);
    } catch (const std::exception&) {
        throw ScriptError(std::string("expected a count for ") + what + ", got " + t);
    }
}

}  // namespace

// Quotes and escapes stay in the tokens, because parseValue needs them to tell the text "5" from
// the number 5. A quote may open in the middle of a token, so pos:"Play Button".x is one token,
// and # starts a comment only where a token would begin: a#b stays whole.
std::vector<std::string> Script::tokenize(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool inQuote = false, have = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuote) {
            cur += c;
            if (c == '\\' && i + 1 < line.size()) {
                // Takes the escaped character along, so that an escaped quote does not end the
                // quoted part.
                cur += line[++i];
            } else if (c == '"') {
                inQuote = false;
            }
        } else if (c == '"') {
            inQuote = true;
            have = true;
            cur += c;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else if (c == '#' && !have) {
            break;
        } else {
            cur += c;
            have = true;
        }
    }
    if (inQuote) throw ScriptError("unclosed quote");
    if (have) out.push_back(cur);
    return out;
}

json Script::parseValue(const std::string& t) {
    if (t == "null") return nullptr;
    if (t == "true") return true;
    if (t == "false") return false;
    if (!t.empty() && t.front() == '"') return unquote(t);
    try {
        std::size_t used = 0;
        // A dot or an exponent makes a double, anything else an integer: 12 stays an integer and
        // 1e3 becomes the double 1000. A parse that stops early, as in 12x, or overflows falls
        // through to the error at the end.
        if (t.find_first_of(".eE") == std::string::npos) {
            long long v = std::stoll(t, &used);
            if (used == t.size()) return v;
        } else {
            double v = std::stod(t, &used);
            if (used == t.size()) return v;
        }
    } catch (const std::exception&) {
    }
    throw ScriptError("not a value: " + t + " (numbers, \"strings\", null, true, false)");
}

// hint is the value the result will be compared with, and it matters for store paths alone. A path
// without a colon is a field; otherwise the first colon ends the kind, so the argument may hold
// more colons.
json Script::read(const std::string& path, const json& hint) {
    auto colon = path.find(':');
    if (colon == std::string::npos) {
        try {
            return Fields::get(path);
        } catch (const FieldError& e) {
            throw ScriptError(e.what());
        }
    }
    std::string kind = path.substr(0, colon), arg = path.substr(colon + 1);
    if (kind == "store") {
        std::string key = unquote(arg);
        // A null hint asks whether the key exists: expect store:KEY == null passes when it is
        // absent, and != null when it is present.
        if (hint.is_null()) return Store::hasKey(key) ? json(true) : json(nullptr);
        if (hint.is_string()) return Store::getString(key);
        return Store::getInt(key);
    }
    if (kind == "count") return Engine::countPrefix(unquote(arg));
    if (kind == "text") {
        Object* o = needObject(objectName(arg));
        if (!o->label) throw ScriptError("object \"" + o->name + "\" has no text label");
        return o->label->text;
    }
    if (kind == "pos") {
        // Splitting at the last dot leaves earlier dots to the name: pos:A.B.x reads x of the
        // object A.B.
        auto dot = arg.rfind('.');
        if (dot == std::string::npos) throw ScriptError("pos: needs .x or .y: " + path);
        std::string axis = arg.substr(dot + 1);
        Object* o = needObject(objectName(arg.substr(0, dot)));
        if (axis == "x") return o->pos.x;
        if (axis == "y") return o->pos.y;
        if (axis == "z") return o->pos.z;
        throw ScriptError("pos: needs .x, .y or .z: " + path);
    }
    if (kind == "active") return needObject(objectName(arg))->activeInHierarchy();
    // Added kinds are looked up last, so one named like a kind handled above is never reached.
    if (auto p = paths().find(kind); p != paths().end()) return p->second(arg);
    throw ScriptError("unknown path kind \"" + kind + "\"");
}

bool Script::compare(const json& seen, const std::string& op, const json& want) {
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    bool known = false;
    // The operator is checked before the types, so a misspelt one is reported as such whatever the
    // values are.
    for (auto* o : ops) known |= op == o;
    if (!known) throw ScriptError("unknown comparison " + op);
    if (seen.is_number() && want.is_number()) {
        double a = seen.get<double>(), b = want.get<double>();
        bool floaty = seen.is_number_float() || want.is_number_float();
        // Two integers compare exactly. Once either side is a float, a slack of 0.001 applies to
        // ==, !=, <= and >=, while < and > ignore it: 1.9995 is both < 2 and == 2.
        double eps = floaty ? 1e-3 : 0;
        if (op == "==") return std::fabs(a - b) <= eps;
        if (op == "!=") return std::fabs(a - b) > eps;
        if (op == "<") return a < b;
        if (op == "<=") return a <= b + eps;
        if (op == ">") return a > b;
        return a >= b - eps;
    }
    if (seen.is_string() && want.is_string()) {
        const auto &a = seen.get_ref<const std::string&>(), &b = want.get_ref<const std::string&>();
        if (op == "==") return a == b;
        if (op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == "<=") return a <= b;
        if (op == ">") return a > b;
        return a >= b;
    }
    // Other pairs can be equal or not, but have no order: a string never equals a number, null
    // equals null, and < between them throws.
    if (op == "==") return seen == want;
    if (op == "!=") return seen != want;
    throw ScriptError("cannot order " + seen.dump() + " and " + want.dump());
}

// With replace, invalid UTF-8 in a name or text becomes a replacement character; the default
// handler would throw and there would be no dump.
std::string Script::dumpText() { return dumpState().dump(1, ' ', false, json::error_handler_t::replace); }

json Script::dumpState() {
    json objs = json::array();
    for (Object* o : Engine::objects()) {
        if (o->destroyed()) continue;
        json j{{"name", o->name},
               {"parent", o->parent() ? json(o->parent()->name) : json(nullptr)},
               {"pos", {o->pos.x, o->pos.y, o->pos.z}},
               {"active", o->active}};
        if (o->label) j["text"] = o->label->text;
        objs.push_back(std::move(j));
    }
    return json{{"frame", Engine::frameCount()},
                {"scene", Engine::sceneName()},
                {"fields", Fields::dump()},
                {"objects", std::move(objs)}};
}

void Script::step(int n) {
    for (int i = 0; i < n; ++i) {
        // Tested before each frame, so a quit requested during the last frame of a step is
        // reported when a later command steps again.
        if (hooks_.stopOnQuit && Device::quitRequested) throw ScriptError("the game was closed");
        if (hooks_.frame)
            hooks_.frame();
        else
            Engine::frame();
    }
    ranFrames_ = true;
}

void Script::exec(const std::vector<std::string>& tok, const std::string& rest) {
    const std::string& cmd = tok[0];
    // n counts the command word too, so "frames N" needs 2.
    auto need = [&](std::size_t n, const char* usage) {
        if (tok.size() != n) throw ScriptError(std::string("usage: ") + usage);
    };
    // Aims at the centre of the object's touch area and remembers the screen point, which a later
    // release uses unless a drag has moved it.
    auto touchPoint = [&](const std::string& name) {
        Object* o = needObject(name);
        if (!o->touch) throw ScriptError("object \"" + name + "\" takes no touches");
        Vec2 s = Camera::worldToScreen(o->toWorld(o->touch->center));
        pointerX_ = s.x;
        pointerY_ = s.y;
    };
    if (cmd == "frames") {
        need(2, "frames N");
        step(toInt(tok[1], "frames"));
    } else if (cmd == "touch" || cmd == "press") {
        // Taken from the raw line, so a name with spaces needs no quotes. The raw line still has
        // its comment, which is cut here: "Play Button  # start" loses everything after the n of
        // Button.
        std::string name = rest;
        if (auto c = name.find(" #"); c != std::string::npos && name.front() != '"')
            name.erase(name.find_last_not_of(" \t", c) + 1);
        if (name.empty()) throw ScriptError("usage: " + cmd + " NAME");
        touchPoint(unquote(name));
        Engine::queueInput(InputEvent{InputEvent::Kind::Press, pointerX_, pointerY_, {}});
        // touch queues press and release before its single step; press leaves the release to a
        // later command.
        if (cmd == "touch") Engine::queueInput(InputEvent{InputEvent::Kind::Release, pointerX_, pointerY_, {}});
        step();
    } else if (cmd == "drag") {
        need(3, "drag X Y");
        json x = parseValue(tok[1]), y = parseValue(tok[2]);
        if (!x.is_number() || !y.is_number()) throw ScriptError("usage: drag X Y (world units)");
        // Scripts give world units, but input events carry screen positions.
        Vec2 s = Camera::worldToScreen(Vec2{x.get<float>(), y.get<float>()});
        pointerX_ = s.x;
        pointerY_ = s.y;
        Engine::queueInput(InputEvent{InputEvent::Kind::Drag, s.x, s.y, {}});
        step();
    } else if (cmd == "release") {
        need(1, "release");
        Engine::queueInput(InputEvent{InputEvent::Kind::Release, pointerX_, pointerY_, {}});
        step();
    } else if (cmd == "back") {
        need(1, "back");
        Engine::queueInput(InputEvent{InputEvent::Kind::Back, 0, 0, {}});
        step();
    } else if (cmd == "type") {
        need(2, "type \"TEXT\"");
        json v = parseValue(tok[1]);
        if (!v.is_string()) throw ScriptError("usage: type \"TEXT\"");
        if (!Engine::focusedInput()) throw ScriptError("no text input has the focus (touch one first)");
        Engine::queueInput(InputEvent{InputEvent::Kind::Text, 0, 0, v.get<std::string>()});
        step();
    } else if (cmd == "clock") {
        need(2, "clock +SECONDS | clock \"yyyy/MM/dd HH:mm:ss\"");
        if (tok[1][0] == '+') {
            json v = parseValue(tok[1].substr(1));
            if (!v.is_number() || v.get<double>() < 0) throw ScriptError("usage: clock +SECONDS");
            // A running clock is first fixed at its present time, so the seconds are added to now.
            if (!Clock::isFixed()) Clock::setFixed(Clock::now());
            Clock::advance(v.get<double>());
        } else {
            auto t = DateTime::parse(unquote(tok[1]));
            if (!t) throw ScriptError("not a date and time: " + tok[1]);
            if (Clock::isFixed())
                Clock::set(*t);
            else
                Clock::setFixed(*t);
        }
    } else if (cmd == "set") {
        need(3, "set PATH VALUE");
        json v = parseValue(tok[2]);
        const std::string& p = tok[1];
        if (p.rfind("store:", 0) == 0) {
            // 6 is the length of "store:".
            std::string key = unquote(p.substr(6));
            if (v.is_string()) {
                Store::setString(key, v.get<std::string>());
            } else if (v.is_number_integer()) {
                const long long n = v.get<long long>();
                // Tested before the cast to int, which could not hold the value: 3000000000 is
                // above INT_MAX (2147483647) and is refused.
                if (n < INT_MIN || n > INT_MAX)
                    throw ScriptError("a store integer is 32 bits: " + tok[2] + " is out of range");
                Store::setInt(key, static_cast<int>(n));
            } else
                throw ScriptError("a store value is an integer or a string");
            // set steps no frame, so the commit is asked for here.
            Store::commitFrame();
        } else if (p.find(':') != std::string::npos) {
            throw ScriptError("only class-wide fields and store keys can be set: " + p);
        } else {
            try {
                Fields::set(p, v);
            } catch (const FieldError& e) {
                throw ScriptError(e.what());
            }
        }
    } else if (cmd == "expect") {
        need(4, "expect PATH OP VALUE");
        // Parsed before the read, because its type tells read how to fetch a store key.
        json want = parseValue(tok[3]);
        json seen = read(tok[1], want);
        if (!compare(seen, tok[2], want)) throw ScriptError("saw " + seen.dump());
    } else if (cmd == "until") {
        if (tok.size() != 6 || tok[4] != "within") throw ScriptError("usage: until PATH OP VALUE within N");
        json want = parseValue(tok[3]);
        int limit = toInt(tok[5], "within");
        json seen = read(tok[1], want);
        int n = 0;
        // Compares before stepping, so a condition that already holds costs no frame and "within
        // 0" acts like expect. With "within 3" there are up to four comparisons and three frames;
        // the fourth miss finds n at 3 and throws.
        while (!compare(seen, tok[2], want)) {
            if (n >= limit) throw ScriptError("still " + seen.dump() + " after " + std::to_string(limit) + " frames");
            step();
            ++n;
            seen = read(tok[1], want);
        }
    } else if (cmd == "dump") {
        need(2, "dump FILE");
        // Built before the file is opened, since opening empties it: if the dump throws, an
        // existing file keeps its content.
        const std::string text = dumpText();
        std::ofstream f(unquote(tok[1]));
        if (!f) throw ScriptError("cannot write " + tok[1]);
        f << text << "\n";
    } else if (cmd == "shot") {
        need(2, "shot FILE");
        if (!hooks_.screenshot || !hooks_.screenshot(unquote(tok[1]))) throw ScriptError("screenshot failed");
    } else if (cmd == "call") {
        need(2, "call FILE");
        call(unquote(tok[1]));
    } else if (cmd == "restart") {
        need(1, "restart");
        if (!hooks_.restart) throw ScriptError("restart is not available here");
        hooks_.restart();
    } else if (auto c = commands().find(cmd); c != commands().end()) {
        // An added command gets the tokens as typed, with its own name first and quotes still on.
        // The names tested above win over an added one.
        c->second(tok);
    } else {
        throw ScriptError("unknown command \"" + cmd + "\"");
    }
}

// Filled by static initialisers of other files: made on first use, whatever their order.
std::map<std::string, Script::Command>& Script::commands() {
    static std::map<std::string, Command> all;
    return all;
}

// Adding a name again replaces the earlier command.
void Script::addCommand(const std::string& name, Command command) { commands()[name] = std::move(command); }

std::map<std::string, Script::PathReader>& Script::paths() {
    static std::map<std::string, PathReader> all;
    return all;
}

void Script::addPath(const std::string& kind, PathReader reader) { paths()[kind] = std::move(reader); }

// The outermost level, where exceptions stop. Success does not clear error_, so read it only after
// a false.
bool Script::run(std::istream& in, const std::string& source) {
    try {
        play(in, source);
        return true;
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }
}

// Plays the lines of one script; a failure comes out as "source:line: command: why", and a failure
// inside a called script as the caller's line followed by the called one's.
void Script::play(std::istream& in, const std::string& source) {
    sources_.push_back(source);
    // Removes the entry on a throw as well, so the call depth and the folder for relative paths
    // stay right for the next script.
    struct Pop {
        std::vector<std::string>& s;
        ~Pop() { s.pop_back(); }
    } pop{sources_};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        try {
            auto tok = tokenize(line);
            if (tok.empty()) continue;
            std::string rest;
            // Finds the text after the command word, trimmed at both ends, including the \r of a
            // Windows line ending: "  touch Play Button \r" gives "Play Button".
            auto sp = line.find_first_not_of(" \t");
            auto after = line.find_first_of(" \t", sp);
            if (after != std::string::npos) {
                rest = line.substr(after);
                auto b = rest.find_first_not_of(" \t");
                auto e = rest.find_last_not_of(" \t\r");
                rest = b == std::string::npos ? "" : rest.substr(b, e - b + 1);
            }
            exec(tok, rest);
        } catch (const std::exception& e) {
            auto b = line.find_first_not_of(" \t");
            throw ScriptError(source + ":" + std::to_string(number) + ": " +
                              (b == std::string::npos ? line : line.substr(b)) + ": " + e.what());
        }
    }
}

// Needs a script to be playing, as sources_.back() is the caller. sources_ also counts the
// outermost script, so the > in the depth test allows exactly kMaxCallDepth nested calls.
void Script::call(const std::string& file) {
    namespace fs = std::filesystem;
    // A script calling itself, or two calling each other, would never end.
    if (sources_.size() > kMaxCallDepth)
        throw ScriptError("calls nested more than " + std::to_string(kMaxCallDepth) + " deep");
    fs::path path(file);
    // Relative to the calling script's folder, not the working directory: tests/a.txt calling
    // b.txt plays tests/b.txt.
    if (path.is_relative()) path = fs::path(sources_.back()).parent_path() / path;
    std::error_code ec;
    // Only a plain file: a device or a pipe named here could be read for ever.
    if (!fs::is_regular_file(path, ec)) throw ScriptError("no script file " + path.string());
    std::ifstream f(path);
    if (!f) throw ScriptError("cannot read " + path.string());
    // Goes to play rather than run, so that a failure reaches the caller's line as an exception.
    play(f, path.string());
}

bool Script::runFile(const std::string& path) {
    std::ifstream f(path);
    if (!f) {
        error_ = path + ": cannot read the script";
        return false;
    }
    return run(f, path);
}

}  // namespace eng
