#pragma once
// Behaviour every cloud client must show, whatever service it talks to. A backend joins by
// instantiating the suite with its factory:
//   INSTANTIATE_TEST_SUITE_P(Mine, CloudClientSuite, ::testing::Values(CloudBackendFactory{"Mine", make}),
//                            CloudClientSuite::paramName);
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/CloudClient.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

struct CloudBackendFactory {
    std::string name;
    // A client of the service kept in `place` (a folder made empty for each test). Clients made for
    // the same place share one service, as two devices do.
    std::function<std::unique_ptr<CloudClient>(const std::string& place)> make;
    // A service whose fields each hold one kind of value (a real server's typed columns): the cases
    // that mix numbers and text in one field are left out.
    bool typedFields = false;
    // Why the service cannot be reached in this run, if it cannot: the tests are then skipped.
    std::function<std::optional<std::string>()> unavailable;
};

// gtest names the backend in failure messages instead of dumping its bytes.
inline void PrintTo(const CloudBackendFactory& f, std::ostream* os) { *os << f.name; }

class CloudClientSuite : public FreshProcess, public ::testing::WithParamInterface<CloudBackendFactory> {
public:
    static std::string paramName(const ::testing::TestParamInfo<CloudBackendFactory>& info) { return info.param.name; }

protected:
    void SetUp() override;
    void TearDown() override;

    // Another device on this test's service.
    std::unique_ptr<CloudClient> device();

    // Runs frames until nothing is queued (at most `maxFrames`); returns the frames run.
    static int drain(int maxFrames = 100);

    // Each runs one operation to its completion and checks that it completed exactly once.
    static std::optional<CloudError> signUp(CloudClient& c, const std::string& name,
                                            const std::string& password = "pw-1234");
    static std::optional<CloudError> signUp(CloudClient& c, const CloudUserPtr& user);
    static std::optional<CloudError> logIn(CloudClient& c, const std::string& name,
                                           const std::string& password = "pw-1234");
    static std::optional<CloudError> save(CloudClient& c, const CloudRecordPtr& r);
    static std::pair<std::optional<CloudError>, std::vector<CloudRecordPtr>> find(CloudClient& c, const CloudQuery& q);
    static std::pair<std::optional<CloudError>, long long> count(CloudClient& c, const CloudQuery& q);

    // A ranking-style record saved by `c`, of this week unless another Monday is given. Class
    // "rank00" takes one record per account and week; the open class kScores any number, for the
    // tests of queries.
    static constexpr const char* kScores = "rank99";
    static CloudRecordPtr rank(CloudClient& c, const std::string& name, CloudValue score, const std::string& week = {},
                               const char* cls = kScores);
    // The Monday `weeks` weeks from this one, "yyyy/MM/dd" (a server takes only weeks near its clock).
    static std::string monday(int weeks = 0);
    // The "03name" of each record, in order.
    static std::vector<std::string> names(const std::vector<CloudRecordPtr>& rows);

    TestDir tmp_{"cloud-suite"};
    std::string place_;
    std::unique_ptr<CloudClient> client_;
};
