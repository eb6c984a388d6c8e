#pragma once
#include <string>
#include <vector>

#include "cloud/CloudValue.h"

// A query on one class of records, built call by call and run by a CloudClient as find or count.
// Every builder call checks its field name at once and throws CloudError(BadField) for a bad one;
// the built-in objectId, createDate, updateDate and (on user records) userName may be queried too.
class CloudQuery {
public:
    enum class Op { Equal, NotEqual, Greater, GreaterOrEqual };
    struct Condition {
        std::string field;
        Op op;
        CloudValue value;
    };
    struct Order {
        std::string field;
        bool descending;
    };
    static constexpr int kDefaultLimit = 100;
    static constexpr int kMaxLimit = 1000;

    explicit CloudQuery(std::string className);  // CloudError(BadClass)

    // Values are integers or strings. Comparisons only match fields of the value's kind; "not equal"
    // also matches records that lack the field or hold another kind.
    CloudQuery& equalTo(const std::string& field, CloudValue value);
    CloudQuery& notEqualTo(const std::string& field, CloudValue value);
    CloudQuery& greaterThan(const std::string& field, CloudValue value);
    CloudQuery& greaterThanOrEqualTo(const std::string& field, CloudValue value);

    // orderBy* replaces the ordering, add*Order appends a key. Records equal on every key come in
    // the order they were created.
    CloudQuery& orderByDescending(const std::string& field);
    CloudQuery& orderByAscending(const std::string& field);
    CloudQuery& addAscendingOrder(const std::string& field);
    CloudQuery& addDescendingOrder(const std::string& field);

    // A reference field whose record comes back filled in (one level).
    CloudQuery& include(const std::string& field);
    CloudQuery& skip(int n);   // CloudError(BadValue) when negative
    CloudQuery& limit(int n);  // 0..kMaxLimit, else CloudError(BadValue); default kDefaultLimit

    const std::string& className() const { return class_; }
    const std::vector<Condition>& conditions() const { return conditions_; }
    const std::vector<Order>& orders() const { return orders_; }
    const std::vector<std::string>& includes() const { return includes_; }
    int skipCount() const { return skip_; }
    int limitCount() const { return limit_; }

    // True for the service's own fields kept outside the record's field list.
    static bool builtInColumn(const std::string& field);

private:
    CloudQuery& where(const std::string& field, Op op, CloudValue value);
    void checkQueryField(const std::string& field) const;

    std::string class_;
    std::vector<Condition> conditions_;
    std::vector<Order> orders_;
    std::vector<std::string> includes_;
    int skip_ = 0;
    int limit_ = kDefaultLimit;
};
