/*
 * Starts from the built-in defaults and lets a non-empty MOFU_CLOUD_PASSWORD replace the password.
 */
#include "cloud/CloudSettings.h"

#include <cstdlib>

CloudSettings CloudSettings::fromEnvironment() {
    CloudSettings s;
    if (const char* p = std::getenv("MOFU_CLOUD_PASSWORD"); p && *p) s.password = p;
    return s;
}
