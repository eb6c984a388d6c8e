/*
 * Keeps a record's fields behind a shared pointer, so a save can read them on another thread while
 * the game goes on setting new ones. Values from the game pass the name and value checks in set()
 * and reach the map through ownFields(), which copies it first when someone else holds it.
 * loadField() leaves out the checks but takes the same path. The id and times stay empty until
 * applySaved() brings the service's answer.
 */
#include "cloud/CloudRecord.h"

#include <atomic>
#include <cctype>

#include "cloud/CloudError.h"
#include "cloud/CloudUser.h"

namespace {
// Class and field names share these rules: 1 to 64 ASCII letters, digits or '_', and no '_' in
// front. "sta8_1" passes for both, "01id" only with digitFirst, and "_user" for neither.
bool nameChars(const std::string& s, bool digitFirst) {
    if (s.empty() || s.size() > 64) return false;
    unsigned char c0 = static_cast<unsigned char>(s[0]);
    if (!(std::isalpha(c0) || (digitFirst && std::isdigit(c0)))) return false;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        // isalnum() depends on the locale, so bytes above 127 are refused whatever it says.
        if (!(std::isalnum(c) || c == '_') || c > 127) return false;
    }
    return true;
}
}  // namespace

bool CloudRecord::validClassName(const std::string& name) { return nameChars(name, false); }
bool CloudRecord::validFieldName(const std::string& name) { return nameChars(name, true); }

bool CloudRecord::reservedField(const std::string& name) {
    return name == "objectId" || name == "createDate" || name == "updateDate" || name == "userName" ||
           name == "password" || name == "ACL";
}

void CloudRecord::checkField(const std::string& name) {
    if (!validFieldName(name)) throw CloudError(CloudError::BadField, "field name not allowed: \"" + name + "\"");
    if (reservedField(name)) throw CloudError(CloudError::BadField, "field \"" + name + "\" is kept by the service");
}

CloudRecord::CloudRecord(std::string className) : class_(std::move(className)) {
    // Tested before validClassName(), which would refuse the name as well but with a message that
    // does not help.
    if (class_ == CloudUser::kClassName)
        throw CloudError(CloudError::BadClass, "user records are made as CloudUser and signed up");
    if (!validClassName(class_)) throw CloudError(CloudError::BadClass, "class name not allowed: \"" + class_ + "\"");
}

void CloudRecord::set(const std::string& field, CloudValue value) {
    checkField(field);
    if (value.isNone()) throw CloudError(CloudError::BadValue, "field \"" + field + "\" needs a value");
    if (value.isPointer()) {
        const auto& p = value.asPointer();
        // A reference may point to a user record, although validClassName() refuses that class
        // name.
        if (p.objectId.empty() || (!validClassName(p.className) && p.className != CloudUser::kClassName))
            throw CloudError(CloudError::BadValue, "field \"" + field + "\" refers to a record that was never saved");
    }
    ownFields()[field] = std::move(value);
}

CloudRecord::Fields& CloudRecord::ownFields() {
    if (fields_.use_count() > 1) {
        // A save still holds these: it keeps them as they were, and the record goes on with a copy.
        fields_ = std::make_shared<Fields>(*fields_);
    } else {
        // Whoever held them last is done reading: its letting go comes before the writes here.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *fields_;
}

void CloudRecord::setPointer(const std::string& field, const CloudRecordPtr& target) {
    if (!target || target->objectId().empty())
        throw CloudError(CloudError::BadValue, "field \"" + field + "\" refers to a record that was never saved");
    set(field, CloudValue(CloudValue::Pointer{target->className(), target->objectId(), nullptr}));
}

const CloudValue& CloudRecord::get(const std::string& field) const {
    // One shared empty value lets a missing field be returned by reference without adding it to
    // the map.
    static const CloudValue none;
    auto it = fields_->find(field);
    return it == fields_->end() ? none : it->second;
}

CloudRecordPtr CloudRecord::included(const std::string& field) const {
    const CloudValue& v = get(field);
    return v.isPointer() ? v.asPointer().record : nullptr;
}

void CloudRecord::applySaved(const std::string& objectId, const std::string& created, const std::string& updated) {
    id_ = objectId;
    // The answer to an update carries no creation time, and the one already known is kept.
    if (!created.empty()) created_ = created;
    updated_ = updated;
}
