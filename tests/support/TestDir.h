#pragma once
// A folder of the running test's own under the suites' scratch folder (MOFU_TEST_TMP, set by the
// suites' main; else the system's temporary folder). ctest runs every case as a process of its own,
// several at once: the name holds the suite, the case and the process id, so none shares one. It is
// emptied when made and removed when it goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TestDir {
public:
    // `kind` starts the folder's name, so a look into the scratch folder tells whose it is.
    explicit TestDir(const std::string& kind) {
        std::string leaf = kind;
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            leaf += std::string("-") + info->test_suite_name() + "-" + info->name();
        leaf += "-" + std::to_string(::getpid());
        for (char& c : leaf)
            if (c == '/') c = '_';  // a parameterised case's name has them
        path_ = scratch() / leaf;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& leaf) const { return path_ / leaf; }

    static std::filesystem::path scratch() {
        const char* base = std::getenv("MOFU_TEST_TMP");
        return base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    }

private:
    std::filesystem::path path_;
};
