#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cloud/CloudAcl.h"
#include "cloud/CloudError.h"
#include "cloud/CloudValue.h"

class CloudRecord;
using CloudRecordPtr = std::shared_ptr<CloudRecord>;

// A record of a named class in the cloud service: typed fields, access rights, and the service's own
// id and times. Records are shared: the game keeps one, a save's completion fills in its id.
//
// Field names are letters, digits and '_', starting with a letter or a digit ("sta8_1", "01id"): the
// game's ranking fields begin with digits. objectId, createDate, updateDate, userName, password and
// ACL are the service's own and cannot be set.
class CloudRecord {
public:
    explicit CloudRecord(std::string className);  // CloudError(BadClass) for a bad or reserved name
    virtual ~CloudRecord() = default;
    static CloudRecordPtr make(std::string className) { return std::make_shared<CloudRecord>(std::move(className)); }

    const std::string& className() const { return class_; }
    // Empty until the first save (or sign-up) has completed.
    const std::string& objectId() const { return id_; }
    // ISO-8601 UTC with milliseconds ("2024-05-06T07:08:09.010Z"), empty before the first save.
    const std::string& createDate() const { return created_; }
    const std::string& updateDate() const { return updated_; }

    // CloudError(BadField) for a bad or reserved name, CloudError(BadValue) for nothing or a
    // reference to a record that has no id yet.
    void set(const std::string& field, CloudValue value);
    void setPointer(const std::string& field, const CloudRecordPtr& target);

    bool has(const std::string& field) const { return fields_->count(field) != 0; }
    // Nothing when the field is missing.
    const CloudValue& get(const std::string& field) const;
    std::string text(const std::string& field) const { return get(field).text(); }
    std::optional<std::int32_t> int32(const std::string& field) const { return get(field).int32(); }
    // The record a reference field points to, when a query included it; otherwise null.
    CloudRecordPtr included(const std::string& field) const;
    using Fields = std::map<std::string, CloudValue>;
    const Fields& fields() const { return *fields_; }
    // The fields as they are now, shared rather than copied: a save hands them to its worker, and a
    // field set meanwhile goes into a copy of the record's own.
    std::shared_ptr<const Fields> sharedFields() const { return fields_; }

    void setAcl(const CloudAcl& acl) { acl_ = acl; }
    const std::optional<CloudAcl>& acl() const { return acl_; }

    static bool validClassName(const std::string& name);
    static bool validFieldName(const std::string& name);
    static bool reservedField(const std::string& name);
    // Throws CloudError(BadField) unless `name` may be set on a record.
    static void checkField(const std::string& name);

    // For clients: what the service answered about this record (on the frame thread).
    void applySaved(const std::string& objectId, const std::string& created, const std::string& updated);
    // For clients: a record as read back from the service, fields taken as they are.
    void loadField(const std::string& field, CloudValue value) { ownFields()[field] = std::move(value); }

protected:
    struct BuiltIn {};
    CloudRecord(std::string className, BuiltIn) : class_(std::move(className)) {}

private:
    std::string class_, id_, created_, updated_;
    Fields& ownFields();

    std::shared_ptr<Fields> fields_ = std::make_shared<Fields>();
    std::optional<CloudAcl> acl_;
};
