/*
 * Collects the conditions, ordering, includes and paging of one query for a client to read back.
 * The builder calls check their argument before changing anything, so one that throws leaves the
 * query as it was, and they return the same object for chaining. The comparison methods all funnel
 * into where().
 */
#include "cloud/CloudQuery.h"

#include "cloud/CloudError.h"
#include "cloud/CloudRecord.h"
#include "cloud/CloudUser.h"

CloudQuery::CloudQuery(std::string className) : class_(std::move(className)) {
    // The name has already been moved into class_, so the check and the message must read the
    // member, not the parameter.
    if (class_ != CloudUser::kClassName && !CloudRecord::validClassName(class_))
        throw CloudError(CloudError::BadClass, "class name not allowed: \"" + class_ + "\"");
}

bool CloudQuery::builtInColumn(const std::string& field) {
    return field == "objectId" || field == "createDate" || field == "updateDate";
}

// The exceptions come first because checkField refuses the service's own names. On any class but
// the user one, userName falls through to it and throws.
void CloudQuery::checkQueryField(const std::string& field) const {
    if (builtInColumn(field)) return;
    if (field == "userName" && class_ == CloudUser::kClassName) return;
    CloudRecord::checkField(field);
}

CloudQuery& CloudQuery::where(const std::string& field, Op op, CloudValue value) {
    checkQueryField(field);
    if (!value.isInt() && !value.isString())
        throw CloudError(CloudError::BadValue, "a query compares \"" + field + "\" with an integer or a string only");
    if (builtInColumn(field) && !value.isString())
        throw CloudError(CloudError::BadValue, "\"" + field + "\" is compared with a string");
    // A second condition on the same field is added beside the first, not put in its place.
    conditions_.push_back({field, op, std::move(value)});
    return *this;
}

CloudQuery& CloudQuery::equalTo(const std::string& f, CloudValue v) { return where(f, Op::Equal, std::move(v)); }
CloudQuery& CloudQuery::notEqualTo(const std::string& f, CloudValue v) { return where(f, Op::NotEqual, std::move(v)); }
CloudQuery& CloudQuery::greaterThan(const std::string& f, CloudValue v) { return where(f, Op::Greater, std::move(v)); }
CloudQuery& CloudQuery::greaterThanOrEqualTo(const std::string& f, CloudValue v) {
    return where(f, Op::GreaterOrEqual, std::move(v));
}

CloudQuery& CloudQuery::orderByDescending(const std::string& f) {
    checkQueryField(f);
    orders_.assign(1, {f, true});
    return *this;
}
CloudQuery& CloudQuery::orderByAscending(const std::string& f) {
    checkQueryField(f);
    orders_.assign(1, {f, false});
    return *this;
}
CloudQuery& CloudQuery::addAscendingOrder(const std::string& f) {
    checkQueryField(f);
    orders_.push_back({f, false});
    return *this;
}
CloudQuery& CloudQuery::addDescendingOrder(const std::string& f) {
    checkQueryField(f);
    orders_.push_back({f, true});
    return *this;
}

CloudQuery& CloudQuery::include(const std::string& f) {
    // Stricter than checkQueryField: objectId, the dates and userName can be queried but not
    // included.
    CloudRecord::checkField(f);
    includes_.push_back(f);
    return *this;
}

CloudQuery& CloudQuery::skip(int n) {
    if (n < 0) throw CloudError(CloudError::BadValue, "skip must not be negative");
    skip_ = n;
    return *this;
}

CloudQuery& CloudQuery::limit(int n) {
    // Both ends are allowed: 0 is kept as 0 rather than meaning the default, and 1001 throws.
    if (n < 0 || n > kMaxLimit) throw CloudError(CloudError::BadValue, "limit must be 0.." + std::to_string(kMaxLimit));
    limit_ = n;
    return *this;
}
