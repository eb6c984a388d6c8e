// The save's frame log: what a record holds comes back as written, and a record the disk did not get
// whole (cut short, a byte changed) ends the log without touching the records before it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/FrameLog.h"
#include "support/TestDir.h"

using eng::FrameLog;

namespace {

struct Seen {
    char kind;
    std::string key;
    int i;
    std::string s;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> ops(const std::string& payload) {
    std::vector<Seen> out;
    EXPECT_TRUE(FrameLog::forEachOp(payload, [&](const FrameLog::Op& op) {
        const char k = op.kind == FrameLog::Op::Kind::integer ? 'I' : op.kind == FrameLog::Op::Kind::text ? 'S' : 'E';
        out.push_back(Seen{k, std::string(op.key), op.i, std::string(op.s)});
    }));
    return out;
}

std::string threeFrames(std::vector<std::size_t>& ends) {
    std::string a, b, c;
    FrameLog::addInt(a, "games", 41);
    FrameLog::addString(a, "myname", "ねこ使い");
    FrameLog::addErase(b);
    FrameLog::addInt(b, "neko_have_3", -7);
    FrameLog::addString(c, "", "");
    FrameLog::addInt(c, "big", 2147483647);
    std::string log;
    for (const auto& [seq, p] : {std::pair{1, a}, std::pair{2, b}, std::pair{3, c}}) {
        log += FrameLog::record(seq, p);
        ends.push_back(log.size());
    }
    return log;
}

TEST(FrameLogTest, RecordsComeBackAsWritten) {
    std::vector<std::size_t> ends;
    const std::string log = threeFrames(ends);
    std::size_t used = 0;
    const auto frames = FrameLog::parse(log, &used);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(used, log.size());
    EXPECT_EQ(frames[0].seq, 1u);
    EXPECT_EQ(frames[2].seq, 3u);
    EXPECT_EQ(ops(frames[0].payload), (std::vector<Seen>{{'I', "games", 41, ""}, {'S', "myname", 0, "ねこ使い"}}));
    EXPECT_EQ(ops(frames[1].payload), (std::vector<Seen>{{'E', "", 0, ""}, {'I', "neko_have_3", -7, ""}}));
    EXPECT_EQ(ops(frames[2].payload), (std::vector<Seen>{{'S', "", 0, ""}, {'I', "big", 2147483647, ""}}));
}

TEST(FrameLogTest, ATornOrChangedRecordEndsTheLogThere) {
    std::vector<std::size_t> ends;
    const std::string log = threeFrames(ends);
    // Cut at every byte: exactly the records wholly before the cut are read.
    for (std::size_t cut = 0; cut <= log.size(); ++cut) {
        std::size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= cut) ++whole;
        std::size_t used = 0;
        EXPECT_EQ(FrameLog::parse(std::string_view(log).substr(0, cut), &used).size(), whole) << "cut at " << cut;
        EXPECT_EQ(used, whole ? ends[whole - 1] : 0u);
    }
    // Any byte of the second record changed: the first is kept, the second and third are not.
    for (std::size_t at = ends[0]; at < ends[1]; ++at) {
        std::string bad = log;
        bad[at] = static_cast<char>(bad[at] ^ 0x20);
        EXPECT_EQ(FrameLog::parse(bad).size(), 1u) << "byte " << at;
    }
    // Not numbered one after the other: the old records of a log written over from its start.
    EXPECT_EQ(FrameLog::parse(log.substr(0, ends[0]) + log.substr(ends[1])).size(), 1u);
    // Not a log of ours, or a length no frame has.
    EXPECT_TRUE(FrameLog::parse("SQLite format 3").empty());
    std::string huge = log.substr(0, ends[0]);
    huge[7] = '\x7f';
    EXPECT_TRUE(FrameLog::parse(huge).empty());
}

// Through the file: records written, the log started over and written again reads as the new
// records only, at the next open too; a log another holder has locked is not ours.
TEST(FrameLogTest, AStartedOverLogHoldsOnlyTheNewRecords) {
    const TestDir tmp("framelog");
    const std::string path = (tmp / "log").string();
    std::string big, small;
    FrameLog::addString(big, "name", std::string(300, 'x'));
    FrameLog::addInt(small, "n", 1);
    {
        FrameLog log;
        ASSERT_EQ(log.open(path, 4096), FrameLog::Opened::owned);
        FrameLog second;
        EXPECT_EQ(second.open(path, 4096), FrameLog::Opened::busy);
        for (std::uint64_t seq = 1; seq <= 5; ++seq) ASSERT_TRUE(log.append(seq, big));
        EXPECT_EQ(FrameLog::parse(log.bytes()).size(), 5u);
        log.clear();
        ASSERT_TRUE(log.append(6, small));
        ASSERT_TRUE(log.append(7, small));
        const auto frames = FrameLog::parse(log.bytes());
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1].seq, 7u);
        // Full: the record that does not fit is refused whole.
        std::size_t n = 2;
        while (log.append(8 + n - 2, big)) ++n;
        EXPECT_EQ(FrameLog::parse(log.bytes()).size(), n);
    }
    {
        FrameLog log;
        ASSERT_EQ(log.open(path, 4096), FrameLog::Opened::owned);
        EXPECT_EQ(FrameLog::parse(log.bytes()).front().seq, 6u) << "kept by the file";
        log.clear(true);
        EXPECT_TRUE(FrameLog::parse(log.bytes()).empty());
    }
}

// The frames after a start write the head of the log: its pages do not fault in a frame, also after
// a wipe (the file system makes each such first write slow). Without the warm-up, 56 KB of records
// written through fault once a page; the margin is for faults of the test's own making (a deeper
// stack page, a sanitizer's records, the kernel's sampling of memory placement). A busy machine can
// add its own, hence its suite's name: it runs apart, one test at a time.
TEST(FrameLogMachine, TheHeadOfTheLogIsWrittenWithoutPageFaults) {
    const TestDir tmp("framelog-warm");
    const std::string path = (tmp / "log").string(), scratch = (tmp / "scratch").string();
    std::string payload;
    FrameLog::addString(payload, "name", std::string(200, 'x'));
    auto faults = [] {
        rusage ru{};
        getrusage(RUSAGE_THREAD, &ru);
        return ru.ru_minflt + ru.ru_majflt;
    };
    auto fill = [&](FrameLog& log) {
        for (std::uint64_t seq = 1; seq <= 250; ++seq)
            if (!log.append(seq, payload)) return false;
        return true;
    };
    for (bool wipe : {false, true}) {
        SCOPED_TRACE(wipe ? "after a wipe" : "after the open");
        {
            // The same writes once elsewhere first: the code and the stack they use are then in place.
            FrameLog other;
            ASSERT_EQ(other.open(scratch), FrameLog::Opened::owned);
            ASSERT_TRUE(fill(other));
        }
        FrameLog log;
        ASSERT_EQ(log.open(path), FrameLog::Opened::owned);
        log.clear(wipe);
        // Reading the head first maps its pages for reading only, as any earlier look at the log
        // would: writing them must still cost no fault.
        unsigned sum = 0;
        for (std::size_t at = 0; at < 56 * 1024; ++at) sum += static_cast<unsigned char>(log.bytes()[at]);
        EXPECT_EQ(sum, 0u);
        const long before = faults();
        ASSERT_TRUE(fill(log));  // 56 KB
        EXPECT_LE(faults() - before, 2);
        EXPECT_EQ(FrameLog::parse(log.bytes()).size(), 250u);
    }
}

}  // namespace
