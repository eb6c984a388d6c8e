/*
 * Lets the user name change freely until the record has an id, and from then on accepts only the
 * same name again.
 */
#include "cloud/CloudUser.h"

#include "cloud/CloudError.h"

void CloudUser::setUserName(const std::string& name) {
    if (!objectId().empty() && name != userName_)
        throw CloudError(CloudError::BadValue, "a signed-up account keeps its user name");
    userName_ = name;
}
