// The class-wide field registry behind the dump, `set`, `expect` and the simulated restart.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Fields.h"

namespace {

// One static of each shape the registry has to handle: plain values, an optional, a
// two-dimensional array and an array of optionals.
struct Probe {
    static int count;
    static bool flag;
    static float speed;
    static std::optional<std::string> name;
    static int grid[3][4];
    static std::optional<std::string> names[3];
};
int Probe::count = 7;
bool Probe::flag = false;
float Probe::speed = 1.5f;
std::optional<std::string> Probe::name;
int Probe::grid[3][4] = {};
std::optional<std::string> Probe::names[3] = {"a", std::nullopt, "c"};
// Registers the static under the path "Probe.count". The values defined above are the ones
// resetAll() returns to.
MOFU_FIELD(Probe, count);
MOFU_FIELD(Probe, flag);
MOFU_FIELD(Probe, speed);
MOFU_FIELD(Probe, name);
MOFU_FIELD(Probe, grid);
MOFU_FIELD(Probe, names);

using eng::FieldError;
using eng::Fields;
using json = nlohmann::json;

TEST(FieldsTest, GetAndSetByPathWithIndexes) {
    // The tests share Probe's statics, so each one that relies on starting values resets them
    // first.
    Fields::resetAll();
    Fields::set("Probe.grid[2][3]", 9);
    EXPECT_EQ(Probe::grid[2][3], 9);
    EXPECT_EQ(Fields::get("Probe.grid[2][3]"), 9);
    // A path that stops short of the last index gives the whole row as a JSON array.
    EXPECT_EQ(Fields::get("Probe.grid[2]"), json({0, 0, 0, 9}));
    Fields::set("Probe.name", "ねこ");
    EXPECT_EQ(Probe::name, "ねこ");
    // JSON null and an empty optional stand for each other, in both directions.
    Fields::set("Probe.name", nullptr);
    EXPECT_FALSE(Probe::name.has_value());
    EXPECT_EQ(Fields::get("Probe.names[1]"), nullptr);
    EXPECT_EQ(Fields::get("Probe.names[0]"), "a");
}

TEST(FieldsTest, BadPathsAndValuesAreClearErrorsAndChangeNothing) {
    Fields::resetAll();
    // In order: no field, unknown class, unknown field, row 3 of 0 to 2, column 4 of 0 to 3, an
    // index that is no number, an index on a plain value, and an empty index.
    const char* badPaths[] =
        {"Probe",         "Nobody.count",   "Probe.nothing", "Probe.grid[3][0]", "Probe.grid[0][4]",
         "Probe.grid[x]", "Probe.count[0]", "Probe.grid[]"};
    for (const char* p : badPaths) {
        SCOPED_TRACE(p);
        EXPECT_THROW(Fields::get(p), FieldError);
    }
    EXPECT_THROW(Fields::set("Probe.count", "seven"), FieldError);
    EXPECT_THROW(Fields::set("Probe.count", 1.5), FieldError);
    // Past the int maximum of 2147483647: refused, not wrapped.
    EXPECT_THROW(Fields::set("Probe.count", 5000000000LL), FieldError);
    EXPECT_THROW(Fields::set("Probe.flag", 1), FieldError);
    // A row takes exactly four values.
    EXPECT_THROW(Fields::set("Probe.grid[1]", json({1, 2})), FieldError);
    EXPECT_EQ(Probe::count, 7);
    EXPECT_FALSE(Probe::flag);
}

TEST(FieldsTest, ResetPutsBackProcessStartValues) {
    Probe::count = 100;
    Probe::flag = true;
    Probe::speed = 3;
    Probe::name = "x";
    Probe::grid[1][1] = 5;
    Probe::names[1] = "b";
    int extra = 1;
    // The hook captures nothing and reaches the local through this static pointer.
    static int* extraPtr = &extra;
    Fields::onReset([] {
        if (extraPtr) *extraPtr = 0;
    });
    Fields::resetAll();
    // The hook stays registered after this test, so it must find null, not the address of a dead
    // local, at a later resetAll().
    extraPtr = nullptr;
    EXPECT_EQ(Probe::count, 7);
    EXPECT_FALSE(Probe::flag);
    EXPECT_FLOAT_EQ(Probe::speed, 1.5f);
    EXPECT_FALSE(Probe::name.has_value());
    EXPECT_EQ(Probe::grid[1][1], 0);
    EXPECT_FALSE(Probe::names[1].has_value());
    EXPECT_EQ(extra, 0);
}

TEST(FieldsTest, DumpHasEveryFieldByClass) {
    Fields::resetAll();
    json d = Fields::dump();
    ASSERT_TRUE(d.contains("Probe"));
    EXPECT_EQ(d["Probe"]["count"], 7);
    EXPECT_EQ(d["Probe"]["names"], json({"a", nullptr, "c"}));
    EXPECT_EQ(d["Probe"]["grid"].size(), 3u);
}

}  // namespace
