/*
 * Parses one operator subcommand and carries it out on a single cloud, either the embedded one of
 * a data folder or a server. run() checks the arguments before it opens anything, then fills an
 * Admin in which exactly one of `embedded` and `remote` is set, and the methods branch on those
 * two pointers. Client calls answer through callbacks, so each is followed by settle() to drain
 * the queue and check() to turn an error into a Failure. Exceptions end the work, and run() turns
 * them into a message on `err` and an exit status.
 */
#include "AdminTool.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "ads/BASE.h"
#include "cloud/Cloud.h"
#include "cloud/CloudIds.h"
#include "cloud/EmbeddedCloud.h"
#include "cloud/RemoteCloud.h"
#include "engine/DateTime.h"
#include "engine/FrameQueue.h"

using nlohmann::json;

namespace {

// Inclusive, and small enough that the casts to int in addRank() lose nothing.
constexpr long long kMaxScore = 100000000;

// Not derived from std::exception, so a handler for that type does not catch it; run() has
// handlers of its own for it.
struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string& m) { throw Failure{m}; }

// Runs the queued completions until the client has answered everything asked so far.
void settle() {
    while (eng::FrameQueue::pending() > 0) eng::FrameQueue::runPending();
}

// An empty optional means success.
void check(const std::optional<CloudError>& e, const std::string& what) {
    if (e) fail(what + ": " + e->what() + " (" + std::to_string(e->code()) + ")");
}

std::string newDeviceId(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> hex(0, 15);
    const char* digits = "0123456789abcdef";
    // Each x becomes a random hex digit and y one of 8, 9, a or b, the layout of a version 4 UUID.
    // A draw of 13 for y gives 13 & 3 = 1, so digits[9], which is '9'.
    std::string s = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : s) {
        if (c == 'x')
            c = digits[hex(rng)];
        else if (c == 'y')
            c = digits[8 + (hex(rng) & 3)];
    }
    return s;
}

std::string checkedWeek(const std::string& w) {
    auto d = eng::DateTime::parse(w);
    // The length is checked as well because weeks are matched as text: ranking() finds a record
    // only if its week is spelled exactly the same.
    if (!d || w.size() != 10 || d->dayOfWeek() != 1) fail("--week " + w + ": not a Monday as yyyy/MM/dd");
    return w;
}

// Monday of the current local week, as the game names weeks.
std::string thisWeek() {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    // tm counts years from 1900 and months from 0.
    eng::DateTime now{lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, 0, 0, 0};
    // Days count from Sunday = 0, so (day + 6) % 7 is the distance back to Monday: Monday 1 gives
    // 0, Wednesday 3 gives 2, Sunday 0 gives 6.
    return now.addDays(-((now.dayOfWeek() + 6) % 7)).format("yyyy/MM/dd");
}

std::vector<int> parseTeam(const std::string& text) {
    std::vector<int> team;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        try {
            std::size_t used = 0;
            int v = std::stoi(part, &used);
            // stoi stops at the first character it cannot use, so "3x" reads as 3 with used = 1
            // and is refused by the length. The throw lands in the handler below, which gives
            // every bad part the same message.
            if (used != part.size() || v < 1 || v > 20) throw std::out_of_range("");
            team.push_back(v);
        } catch (const std::exception&) {
            fail("--team " + text + ": five creature ids 1..20, separated by commas");
        }
    }
    // Repeated ids are accepted; only the count matters here.
    if (team.size() != 5) fail("--team " + text + ": five creature ids 1..20, separated by commas");
    return team;
}

// Sixteen entries, matching the 0..15 draw in seed(). Changing their order or number changes the
// names a given seed produces.
const char* kSyllables[] = {"も", "ふ", "ぽ", "に", "ゃ", "ん", "こ", "ぷ",
                            "り", "み", "ら", "く", "す", "ぴ", "の", "た"};

// `client` owns the cloud; `embedded` and `remote` are borrowed views of that same object, and the
// one that does not apply stays null.
struct Admin {
    std::unique_ptr<CloudClient> client;
    EmbeddedCloud* embedded = nullptr;
    RemoteCloud* remote = nullptr;
    // True when a non-empty master key was supplied; it does not mean the server has accepted it.
    bool master = false;
    // Seeded at random for device ids, and separate from the generator in seed(), which has to be
    // repeatable.
    std::mt19937_64 rng{std::random_device{}()};

    // Passes at once on the embedded cloud, where `remote` is null.
    void needMaster(const char* what) {
        if (remote && !master)
            fail(std::string(what) +
                 " on a server needs the master key: MOFU_MASTER_KEY_FILE (as scripts/server-start "
                 "exports it) or MOFU_MASTER_KEY");
    }

    void setVersion(long long n) {
        if (n < 0 || n > 2147483647) fail("version: a whole number 0..2147483647");
        if (embedded) {
            embedded->adminPut("vrec", BASE::upddata, {{"and", n}});
        } else {
            needMaster("version");
            remote->callFunction("adminVersion", {{"id", BASE::upddata}, {"and", n}});
        }
    }

    // Returns the new account's object id.
    std::string addPlayer(const std::string& name, const std::vector<int>& team, long long col) {
        // Both branches index team[0] to team[4], so the caller must pass five ids, as parseTeam()
        // guarantees.
        if (embedded)
            return embedded->adminAddPlayer(name, {team[0], team[1], team[2], team[3], team[4]}, static_cast<int>(col));
        // On a server the player is made by an ordinary sign-up, so no master key is asked for.
        auto user = CloudUser::make();
        user->setUserName(newDeviceId(rng));
        user->setPassword(Cloud::settings().password);
        CloudAcl acl;
        acl.setPublicRead(true);
        acl.setOwnerWrite(true);
        user->setAcl(acl);
        user->set("sta01_name", name);
        user->set("sta02_col", col);
        // Fields sta8_1 to sta8_5 hold team[0] to team[4].
        for (int k = 1; k <= 5; ++k) user->set("sta8_" + std::to_string(k), team[k - 1]);
        // Starts out as an error, so a callback that never runs is reported as "no answer" instead
        // of passing for success.
        std::optional<CloudError> e{CloudError(0, "no answer")};
        client->signUp(user, [&](const std::optional<CloudError>& r) { e = r; });
        settle();
        check(e, "add-player " + name);
        return user->objectId();
    }

    // Reads every match page by page. The query is taken by value, and its skip and limit are set
    // here, replacing the caller's. If kMaxLimit were 100, 250 matches would arrive as pages of
    // 100, 100 and 50.
    std::vector<CloudRecordPtr> findAll(CloudQuery q) {
        std::vector<CloudRecordPtr> all;
        for (int skip = 0;; skip += CloudQuery::kMaxLimit) {
            std::optional<CloudError> e{CloudError(0, "no answer")};
            std::vector<CloudRecordPtr> rows;
            q.skip(skip).limit(CloudQuery::kMaxLimit);
            // Capturing locals by reference works because settle() runs the callback before this
            // pass of the loop ends.
            client->find(q, [&](const std::optional<CloudError>& r, const std::vector<CloudRecordPtr>& got) {
                e = r;
                rows = got;
            });
            settle();
            check(e, "query " + q.className());
            all.insert(all.end(), rows.begin(), rows.end());
            // A short page is the last one. When the total is an exact multiple of the limit, one
            // more, empty page ends the loop.
            if (rows.size() < static_cast<std::size_t>(CloudQuery::kMaxLimit)) return all;
        }
    }

    void addRank(const std::string& name, const std::string& week, long long col, long long ver) {
        for (long long v : {col, ver})
            if (v < 0 || v > kMaxScore) fail("add-rank: points are 0..100000000");
        // The lookup and the save come after this, so a missing key stops the command before the
        // server is asked anything.
        needMaster("add-rank");
        auto players = findAll(CloudQuery(CloudUser::kClassName).equalTo("sta01_name", name).limit(1));
        if (players.empty()) fail("add-rank: no player named " + name + " (add-player first)");
        auto r = CloudRecord::make("rank00");
        r->set("02week", week);
        r->set("03name", name);
        r->set("11col", col);
        r->set("12ver", ver);
        if (embedded) {
            // The newest player of that name owns it.
            embedded->adminAddRank(name, week, static_cast<int>(col), static_cast<int>(ver));
            return;
        }
        // On a server the record is the player's own: the owner is named, and the master key reads
        // the player's user name for the one-way key its device looks the record up by.
        const auto& p = players[0];
        // The key is set only if the row came back as a CloudUser with a user name; otherwise the
        // record is saved without 01id.
        if (auto u = std::dynamic_pointer_cast<CloudUser>(p); u && !u->userName().empty())
            r->set("01id", CloudIds::rankKey(u->userName()));
        r->setPointer("owner", p);
        std::optional<CloudError> e{CloudError(0, "no answer")};
        client->save(r, [&](const std::optional<CloudError>& x) { e = x; });
        settle();
        check(e, "add-rank " + name);
    }

    void ranking(const std::string& week, int mode, std::ostream& out) {
        const std::string key = mode == 1 ? "11col" : "12ver";
        // Among equal points the older record is listed first.
        auto rows = findAll(CloudQuery("rank00")
                                .equalTo("02week", week)
                                .greaterThanOrEqualTo(key, 0)
                                .orderByDescending(key)
                                .addAscendingOrder("createDate"));
        // Equal points share a rank: 1 + the records with strictly more.
        long long rank = 0, prev = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A record without the number counts as 0 points.
            long long pts = rows[i]->int32(key).value_or(0);
            // Points 900, 700, 700, 500 get ranks 1, 2, 2, 4: the rank moves to i + 1 only when
            // the points change, so a tie uses up the places it covers.
            if (i == 0 || pts != prev) rank = static_cast<long long>(i) + 1;
            prev = pts;
            out << rank << '\t' << rows[i]->text("03name") << '\t' << pts << '\n';
        }
    }

    void seed(long long n, std::uint64_t s, const std::string& weekAsked) {
        if (n < 1 || n > 10000000) fail("seed: 1..10000000 players");
        // All names, teams and points come from this one generator, so the same seed and count
        // give the same players on either kind of cloud.
        std::mt19937_64 r(s);
        // A game run with --clock in another week looks for that week's records.
        const std::string week = weekAsked.empty() ? thisWeek() : weekAsked;
        // The order of the draws is part of the result: the braced list below is evaluated left to
        // right, and adding or moving a draw changes every later value.
        auto player = [&](long long i) {
            std::string name;
            std::uniform_int_distribution<int> syl(0, 15), len(2, 4), id(1, 20);
            for (int k = len(r); k > 0; --k) name += kSyllables[syl(r)];
            // The running number keeps names distinct within a run even when the syllables repeat.
            name += std::to_string(i + 1);
            std::vector<int> team;
            for (int k = 0; k < 5; ++k) team.push_back(id(r));
            std::uniform_int_distribution<int> games(0, 200), pts(0, 5000);
            return json{{"name", name},    {"team", team},      {"col", games(r)},
                        {"ver", games(r)}, {"points1", pts(r)}, {"points2", pts(r)}};
        };
        if (remote) {
            needMaster("seed");
            // Sends at most 5000 players per call, so 12000 go as 5000, 5000 and 2000. The inner
            // loop advances `done`, and the split does not affect which players are drawn.
            for (long long done = 0; done < n;) {
                json batch = json::array();
                for (; done < n && batch.size() < 5000; ++done) batch.push_back(player(done));
                remote->callFunction("adminSeed", {{"players", batch}, {"week", week}});
            }
            return;
        }
        for (long long i = 0; i < n; ++i) {
            json p = player(i);
            auto team = p["team"].get<std::vector<int>>();
            std::string id = embedded->adminAddPlayer(p["name"], {team[0], team[1], team[2], team[3], team[4]},
                                                      p["col"].get<int>(), p["ver"].get<int>());
            // Passing the id just returned names the account the record belongs to.
            embedded->adminAddRank(p["name"], week, p["points1"].get<int>(), p["points2"].get<int>(), id);
        }
    }
};

}  // namespace

// Status 0 means done or help shown, 2 means the arguments were refused before a cloud was opened,
// and 1 means opening the cloud or the work itself failed.
int AdminTool::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"mofu-admin: look after the game's cloud (the embedded one of a data folder, or a server)"};
    app.require_subcommand(1);
    std::string dataDir, server;
    RemoteCloud::Options opts = RemoteCloud::fromEnvironment();
    // A server has to be named with --server; a URL left in the environment must not decide which
    // cloud gets changed.
    opts.url.clear();
    // -1 stands for "not given", so that an explicit 0 can still ask for no rivals.
    int rivals = -1;
    auto* dd = app.add_option("--data-dir", dataDir, "the game's data folder: its embedded cloud.db");
    auto* sv = app.add_option("--server", server, "a server URL (master key from MOFU_MASTER_KEY)");
    dd->excludes(sv);
    app.add_option("--app-id", opts.appId, "the server's application id (env MOFU_APP_ID)");
    app.add_option("--client-key", opts.clientKey, "the server's client key (env MOFU_CLIENT_KEY)");
    app.add_flag("--allow-http", opts.allowPlainHttp, "talk plain http to a server that is not on this machine");
    auto* rv =
        app.add_option("--rivals", rivals, "rival players a new embedded cloud.db gets")->check(CLI::NonNegativeNumber);

    long long version = 0;
    auto* cVersion = app.add_subcommand("version", "set the newest version code (\"and\" of the version record)");
    cVersion->add_option("N", version, "version code")->required();

    // Shared by several subcommands. Exactly one subcommand is accepted per run, so their values
    // cannot mix.
    std::string name, team, week;
    long long col = 0, ver = 0;
    auto* cPlayer = app.add_subcommand("add-player", "another device's account with its team uploaded");
    cPlayer->add_option("NAME", name, "player name")->required();
    cPlayer->add_option("--team", team, "five creature ids 1..20: a,b,c,d,e")->required();
    cPlayer->add_option("--col", col, "collect games finished")->check(CLI::NonNegativeNumber);

    auto* cRank = app.add_subcommand("add-rank", "that player's ranking record of a week");
    cRank->add_option("NAME", name, "player name")->required();
    cRank->add_option("--week", week, "the week's Monday, yyyy/MM/dd")->required();
    cRank->add_option("--col", col, "collect points")->required();
    cRank->add_option("--ver", ver, "versus points")->required();

    int mode = 1;
    auto* cRanking = app.add_subcommand("ranking", "print the week's ranking: rank, name, points");
    cRanking->add_option("--week", week, "the week's Monday, yyyy/MM/dd")->required();
    cRanking->add_option("--mode", mode, "1 collect, 2 versus")->required()->check(CLI::IsMember({1, 2}));

    long long count = 0;
    std::uint64_t seed = 1;
    auto* cSeed = app.add_subcommand("seed", "N players with teams and this week's ranking records");
    cSeed->add_option("N", count, "players")->required()->check(CLI::PositiveNumber);
    cSeed->add_option("--seed", seed, "random seed of names, teams and points");
    cSeed->add_option("--week", week, "the week's Monday, yyyy/MM/dd (default this week)");

    // CLI11 takes a vector of arguments in reverse order, without the program name.
    std::vector<std::string> argv(args.rbegin(), args.rend());
    try {
        // CallForHelp is itself a kind of ParseError, so its handler has to come first or --help
        // would end with status 2.
        app.parse(argv);
    } catch (const CLI::CallForHelp& e) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "mofu-admin: " << e.what() << "\n";
        return 2;
    }
    if (*rv && !server.empty()) {
        err << "mofu-admin: --rivals: a server has no rivals of its own (seed players instead)\n";
        return 2;
    }
    if (dataDir.empty() && server.empty()) {
        err << "mofu-admin: say which cloud: --data-dir DIR (embedded) or --server URL\n";
        return 2;
    }
    std::vector<int> teamIds;
    try {
        // Bad arguments are refused before any cloud is opened.
        if (!week.empty()) checkedWeek(week);
        if (*cPlayer) teamIds = parseTeam(team);
        if (*cRank)
            for (long long v : {col, ver})
                if (v < 0 || v > kMaxScore) fail("add-rank: points are 0..100000000");
        // setVersion() and addRank() repeat these range checks; making them here as well gives
        // status 2 and leaves the cloud unopened.
        if (*cVersion && (version < 0 || version > 2147483647)) fail("version: a whole number 0..2147483647");
    } catch (const Failure& f) {
        err << "mofu-admin: " << f.message << "\n";
        return 2;
    }

    Admin a;
    try {
        if (!server.empty()) {
            opts.url = server;
            // The key's file is what scripts/server-start exports: the key itself stays out of the
            // environment of every process the shell starts.
            if (const char* k = std::getenv("MOFU_MASTER_KEY"); k && *k) {
                // The variable wins over the key file, and an empty variable counts as unset.
                opts.masterKey = k;
            } else if (const char* f = std::getenv("MOFU_MASTER_KEY_FILE"); f && *f) {
                std::ifstream in(f);
                if (!in) fail(std::string("MOFU_MASTER_KEY_FILE: cannot read ") + f);
                std::getline(in, opts.masterKey);
                // Only the first line is the key. Trailing blanks, such as the carriage return of
                // a CRLF file, would otherwise become part of it.
                while (!opts.masterKey.empty() && std::isspace(static_cast<unsigned char>(opts.masterKey.back())))
                    opts.masterKey.pop_back();
            }
            // Having no key is not an error yet: add-player and ranking work without one, and the
            // other commands call needMaster().
            a.master = !opts.masterKey.empty();
            auto c = std::make_unique<RemoteCloud>(opts);
            // The raw pointer is taken before the move; moving a unique_ptr leaves the object
            // where it is.
            a.remote = c.get();
            a.client = std::move(c);
        } else {
            std::filesystem::create_directories(dataDir);
            EmbeddedCloud::Options o;
            o.path = (std::filesystem::path(dataDir) / Cloud::settings().fileName).string();
            // A cloud.db made here gets the rivals the game's own would, unless told otherwise.
            o.rivals = rivals >= 0 ? rivals : EmbeddedCloud::kDefaultRivals;
            auto c = std::make_unique<EmbeddedCloud>(o);
            // The note is only printed; the command still goes ahead.
            if (!c->recoveryNote().empty()) err << "mofu-admin: " << c->recoveryNote() << "\n";
            a.embedded = c.get();
            a.client = std::move(c);
        }
        if (*cVersion)
            a.setVersion(version);
        else if (*cPlayer)
            a.addPlayer(name, teamIds, col);
        else if (*cRank)
            a.addRank(name, week, col, ver);
        else if (*cRanking)
            a.ranking(week, mode, out);
        else if (*cSeed)
            a.seed(count, seed, week);
    } catch (const Failure& f) {
        err << "mofu-admin: " << f.message << "\n";
        return 1;
    } catch (const CloudError& e) {
        // Handled apart from other exceptions so that the code is printed too.
        err << "mofu-admin: " << e.what() << " (" << e.code() << ")\n";
        return 1;
    } catch (const std::exception& e) {
        err << "mofu-admin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
