// The save's SQLite file as the engine's SqliteFile opens it: an unusable file left alone, a broken
// one set aside, the folder and files private. The cloud service's file keeps the same promises
// (tests/cloud/EmbeddedCloudTest.cpp).
#include "engine/SqliteFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "support/FaultVfs.h"
#include "support/FreshProcess.h"
#include "support/SqliteFileChecks.h"
#include "support/TestDir.h"

namespace fs = std::filesystem;
using sqlitefile::modeOf;

namespace {

class SqliteFileTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Clock::setFixed(eng::DateTime{2026, 12, 22, 10, 30, 0});
        dir = tmp_.path();
    }
    void TearDown() override {
        eng::Store::close();
        FreshProcess::TearDown();
    }
    static sqlitefile::Subject store() {
        return {"store",
                eng::Store::kFileName,
                [](const fs::path& d) { eng::Store::open(d.string()); },
                [] { eng::Store::close(); },
                [](int v) {
                    eng::Store::setInt("n", v);
                    eng::Store::commitFrame();
                },
                [] { return eng::Store::hasKey("n") ? eng::Store::getInt("n") : -1; },
                [] { return eng::Store::recoveryNote(); }};
    }
    TestDir tmp_{"sqlitefile"};
    fs::path dir;
};

TEST_F(SqliteFileTest, AFileThatCannotBeUsedForNowIsLeftAloneAndTheRunGoesOnInMemory) {
    sqlitefile::checkUnusableFileIsLeftAlone(store(), dir);
    // The store says it once, not at every write.
    eng::Log::clear();
    {
        FaultVfs disk(FaultVfs::Fault::readOnly, "/save.db");
        eng::Store::open(dir.string());
        for (int i = 0; i < 50; ++i) {
            eng::Store::setInt("k" + std::to_string(i), i);
            eng::Store::commitFrame();
        }
        eng::Store::close();
    }
    EXPECT_EQ(eng::Log::lines().size(), 1u);
}

TEST_F(SqliteFileTest, ABrokenFileIsMovedAside) { sqlitefile::checkBrokenFileIsMovedAside(store(), dir); }

TEST_F(SqliteFileTest, TriggersAndViewsThatAreNotOursGoAndTheValuesStay) {
    sqlitefile::checkForeignTriggersGoAndTheValuesStay(store(), dir);
}

TEST_F(SqliteFileTest, ADataFileThatIsALinkIsRefusedAndWhatItPointsToIsLeftAlone) {
    sqlitefile::checkALinkIsRefused(store(), dir, {"save.db", "save.log", "save.db-wal"});
}

TEST_F(SqliteFileTest, TheDataFolderAndItsFilesArePrivate) {
    const fs::path data = dir / "new" / "mofu";
    std::error_code ec;
    eng::SqliteFile::makeFolder(data.string(), ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(dir / "new"), 0700u);
    sqlitefile::checkFilesArePrivate(store(), data);
    // A file of ours left readable by others by an older version is closed to them.
    fs::permissions(data / "save.db", fs::perms(0644));
    eng::Store::open(data.string());
    EXPECT_EQ(modeOf(data / "save.db"), 0600u);
}

}  // namespace
