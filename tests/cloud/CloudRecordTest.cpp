#include <gtest/gtest.h>

#include "cloud/CloudQuery.h"
#include "cloud/CloudRecord.h"
#include "cloud/CloudUser.h"

namespace {
// Gives 0 when f returns normally, so an expected 0 means the call was accepted. An exception of
// another type is not caught here and fails the test.
int codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CloudError& e) {
        return e.code();
    }
    return 0;
}
}  // namespace

TEST(CloudNames, FieldNamesTheGameUsesAndOnesItMustNot) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"sta01_name", true},
        {"sta8_1", true},
        {"01id", true},
        {"02week", true},
        {"11col", true},
        {"and", true},
        {"", false},
        {"_hidden", false},
        {"a b", false},
        {"a\"b", false},
        {"x')--", false},
        {"名前", false},
        {"objectId", false},
        {"createDate", false},
        {"updateDate", false},
        {"userName", false},
        {"password", false},
        {"ACL", false},
        {"a2345678901234567890123456789012345678901234567890123456789012345", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = CloudRecord::make("rank00");
        EXPECT_EQ(codeOf([&] { r->set(c.name, 1); }), c.ok ? 0 : int(CloudError::BadField));
        EXPECT_EQ(codeOf([&] { CloudQuery("rank00").equalTo(c.name, "x"); }) == 0,
                  c.ok || std::string(c.name) == "objectId" || std::string(c.name) == "createDate" ||
                      std::string(c.name) == "updateDate");
    }
}

TEST(CloudNames, ClassNames) {
    EXPECT_EQ(codeOf([] { CloudRecord::make("rank00"); }), 0);
    // Class names are stricter than field names: the leading digit is refused here, though 01id
    // passes as a field.
    EXPECT_EQ(codeOf([] { CloudRecord::make("01rank"); }), int(CloudError::BadClass));
    EXPECT_EQ(codeOf([] { CloudRecord::make("rank 00"); }), int(CloudError::BadClass));
    // The user class is the service's: made only as CloudUser, queried by its name.
    EXPECT_EQ(codeOf([] { CloudRecord::make(CloudUser::kClassName); }), int(CloudError::BadClass));
    EXPECT_EQ(codeOf([] { CloudQuery(CloudUser::kClassName).equalTo("userName", "x"); }), 0);
    EXPECT_EQ(codeOf([] { CloudQuery("rank00").equalTo("userName", "x"); }), int(CloudError::BadField));
}

TEST(CloudQueryBuilder, RefusesWhatNoServiceCouldAnswer) {
    CloudQuery q("rank00");
    EXPECT_EQ(codeOf([&] { q.skip(-1); }), int(CloudError::BadValue));
    EXPECT_EQ(codeOf([&] { q.limit(-1); }), int(CloudError::BadValue));
    EXPECT_EQ(codeOf([&] { q.limit(CloudQuery::kMaxLimit + 1); }), int(CloudError::BadValue));
    EXPECT_EQ(codeOf([&] { q.equalTo("11col", CloudValue()); }), int(CloudError::BadValue));
    EXPECT_EQ(codeOf([&] {
                  q.equalTo("ver", CloudValue(CloudValue::Pointer{"vrec", "abc", nullptr}));
              }),
              int(CloudError::BadValue));
    EXPECT_EQ(codeOf([&] { q.greaterThan("createDate", 5); }), int(CloudError::BadValue));
    EXPECT_EQ(codeOf([&] { q.include("password"); }), int(CloudError::BadField));
    EXPECT_EQ(codeOf([&] { q.orderByDescending("11 col"); }), int(CloudError::BadField));
    // Nothing of the refused calls stuck.
    EXPECT_TRUE(q.conditions().empty());
    EXPECT_TRUE(q.orders().empty());
    EXPECT_EQ(q.limitCount(), CloudQuery::kDefaultLimit);
    EXPECT_EQ(q.skipCount(), 0);
}

TEST(CloudRecordValues, NumbersReadBackFromTheirDecimalText) {
    // The whole text must be a number that fits 32 bits: 2147483648 gives nullopt instead of
    // wrapping, and "12abc" is not cut down to 12. The lowest value is written as a subtraction
    // because 2147483648 alone does not fit an int.
    const struct {
        CloudValue v;
        std::optional<std::int32_t> want;
    } cases[] = {
        {CloudValue(12), 12},
        {CloudValue("12"), 12},
        {CloudValue("-7"), -7},
        {CloudValue("+5"), 5},
        {CloudValue(2147483647), 2147483647},
        {CloudValue(2147483648LL), std::nullopt},
        {CloudValue(-2147483648LL), -2147483647 - 1},
        {CloudValue(-2147483649LL), std::nullopt},
        {CloudValue("2147483648"), std::nullopt},
        {CloudValue("+"), std::nullopt},
        {CloudValue(" 3"), std::nullopt},
        {CloudValue("1.5"), std::nullopt},
        {CloudValue("12abc"), std::nullopt},
        {CloudValue(""), std::nullopt},
        {CloudValue(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.text());
        EXPECT_EQ(c.v.int32(), c.want);
    }
}

TEST(CloudRecordValues, ReferencesNeedASavedTarget) {
    auto r = CloudRecord::make("vrec");
    auto unsaved = CloudRecord::make("vtarget");
    EXPECT_EQ(codeOf([&] { r->setPointer("ver", unsaved); }), int(CloudError::BadValue));
    EXPECT_EQ(codeOf([&] { r->setPointer("ver", nullptr); }), int(CloudError::BadValue));
    // Supplies the objectId that a pointer stores; without it the same setPointer call was refused
    // above.
    unsaved->applySaved("Abc0123456", "2024-01-01T00:00:00.000Z", "2024-01-01T00:00:00.000Z");
    r->setPointer("ver", unsaved);
    EXPECT_EQ(r->get("ver").asPointer().objectId, "Abc0123456");
    // Reading a pointer as text gives an empty string, while asInt on the same value throws.
    EXPECT_EQ(r->text("ver"), "");
    EXPECT_EQ(codeOf([&] { r->get("ver").asInt(); }), int(CloudError::BadValue));
}

TEST(CloudRecordValues, SignedUpAccountsKeepTheirName) {
    auto u = CloudUser::make();
    u->setUserName("device-a");
    u->setUserName("device-b");  // before sign-up it may change
    u->applySaved("Abc0123456", "t", "t");
    // Setting the name it already has is no change, so it is let through even after sign-up.
    EXPECT_NO_THROW(u->setUserName("device-b"));
    EXPECT_EQ(codeOf([&] { u->setUserName("device-c"); }), int(CloudError::BadValue));
    EXPECT_EQ(u->userName(), "device-b");
}

// A save takes the fields as they are when it is asked for: what the game sets afterwards, while the
// save's worker may still be reading them, goes to the record alone.
TEST(CloudRecordValues, FieldsHandedToASaveStayAsTheyWere) {
    auto r = CloudRecord::make("vrec");
    r->set("a", 1);
    r->set("b", "x");
    {
        const auto saved = r->sharedFields();
        // The snapshot is still held here, so this write has to go to a separate copy of the
        // fields.
        r->set("a", 2);
        r->loadField("c", CloudValue(3));
        EXPECT_EQ(saved->size(), 2u);
        EXPECT_EQ(saved->at("a").int32(), 1);
        EXPECT_EQ(r->int32("a"), 2);
        EXPECT_EQ(r->int32("c"), 3);
        EXPECT_EQ(r->text("b"), "x");
    }
    // Once nobody else holds them, the record writes in place.
    const CloudRecord::Fields* own = &r->fields();
    // With the snapshot gone the record is the sole holder, so the map's address must stay the
    // same; a needless copy would move it.
    r->set("a", 4);
    EXPECT_EQ(&r->fields(), own);
    EXPECT_EQ(r->int32("a"), 4);
}
