/*
 * Builds the what() text with the code in front, as in "cloud error 100: ...".
 */
#include "cloud/CloudError.h"

CloudError::CloudError(int code, const std::string& message)
    : std::runtime_error("cloud error " + std::to_string(code) + ": " + message), code_(code) {}
