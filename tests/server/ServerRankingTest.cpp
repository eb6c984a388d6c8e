// The server finds a deep place of the ranking, and counts the higher scores, from its blocks of
// score counts rather than walking the records: rows and counts must be exactly those of the plain
// query (which the master key gets).
#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "TestServer.h"

using nlohmann::json;

namespace {
// Percent-encodes a query value byte by byte: ASCII letters, digits, '-', '_' and '.' stay, and
// other bytes become '%' with two upper-case hex digits, so '{' gives %7B. Taking the bytes as
// unsigned char matters: std::isalnum is undefined for negative values, which UTF-8 bytes would be
// where char is signed.
std::string percent(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}
}  // namespace

TEST(ServerRanking, DeepRowsAreTheSameAsThePlainQuerys) {
    MOFU_NEED_SERVER();
    TestServer::wipe();
    // 320 records of one week with many equal scores, and a few of another week around them.
    json players = json::array();
    // 7 and 41 share no factor, so points1 runs through 0 to 40 and repeats after 41 players: each
    // value falls to 7 or 8 of the 320. points2 has just three values. With so many ties createdAt
    // settles much of the order, and the unique names p0 to p319 show which row came back.
    for (int i = 0; i < 320; ++i)
        players.push_back(
            {{"name", "p" + std::to_string(i)}, {"team", {1, 2, 3, 4, 5}}, {"points1", (i * 7) % 41}, {"points2", i % 3}});
    const std::string thisWeek = TestServer::monday(), lastWeek = TestServer::monday(-1);
    for (const std::string& week : {thisWeek, lastWeek}) {
        json call = {{"players", week == thisWeek ? players : json::array({players[0], players[1]})}, {"week", week}};
        auto r = TestServer::rest("POST", "/functions/adminSeed", "master", &call);
        ASSERT_EQ(r.status, 200) << r.text;
    }
    auto signedIn = TestServer::signUp("d00d0000-0000-4000-8000-00000000d00d").second;
    for (const char* order : {"-f11col,createdAt", "-f12ver,createdAt"}) {
        // With 320 rows and a limit of 3, skip 317 is the last full page; 318 leaves two rows, 319
        // one, 320 and 400 none.
        for (int skip : {0, 199, 200, 201, 257, 317, 318, 319, 320, 400}) {
            SCOPED_TRACE(std::string(order) + " skip " + std::to_string(skip));
            std::string q = "/classes/rank00?where=" + percent(json{{"f02week", thisWeek}}.dump()) +
                            "&order=" + std::string(order) + "&limit=3&skip=" + std::to_string(skip);
            auto plain = TestServer::rest("GET", q, "master");
            for (const std::string& who : {signedIn, std::string()}) {
                auto sought = TestServer::rest("GET", q, who);
                ASSERT_TRUE(sought.body.contains("results")) << sought.text;
                std::vector<std::string> a, b;
                for (const auto& x : plain.body["results"]) a.push_back(x.value("f03name", ""));
                for (const auto& x : sought.body["results"]) b.push_back(x.value("f03name", ""));
                EXPECT_EQ(b, a);
                // Two empty or short lists would also be equal, so the size is checked against the
                // seed: skip 318 gives 2, and skip 400 gives -80, clamped to 0.
                EXPECT_EQ(a.size(), static_cast<size_t>(std::clamp(320 - skip, 0, 3)));
            }
        }
    }
    for (const char* field : {"f11col", "f12ver"}) {
        // The bounds fall below the lowest score, on whole scores, between them (0.5, 39.9), on
        // the highest points1 (40) and far above it, where the count is 0.
        for (double above : {-5.0, 0.0, 0.5, 1.0, 2.0, 17.0, 39.9, 40.0, 1e9}) {
            SCOPED_TRACE(std::string(field) + " above " + std::to_string(above));
            json where = {{"f02week", thisWeek}, {field, {{"$gt", above}}}};
            std::string q = "/classes/rank00?count=1&limit=0&where=" + percent(where.dump());
            auto plain = TestServer::rest("GET", q, "master");
            auto fast = TestServer::rest("GET", q, signedIn);
            ASSERT_TRUE(plain.body.contains("count")) << plain.text;
            ASSERT_TRUE(fast.body.contains("count")) << fast.text;
            EXPECT_EQ(fast.body["count"], plain.body["count"]);
        }
    }
}
