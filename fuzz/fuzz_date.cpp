// The date parser: any text either parses to a real date that prints back as the same text, or is
// refused. Serial seconds round-trip for every date it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/DateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto t = eng::DateTime::parse(text);
    if (!t) return 0;
    if (!t->isValid()) std::abort();
    const char* pattern = text.size() == 10 ? "yyyy/MM/dd" : "yyyy/MM/dd HH:mm:ss";
    if (t->format(pattern) != text) std::abort();
    if (eng::DateTime::fromSerialSeconds(t->toSerialSeconds()) != *t) std::abort();
    (void)t->addDays(static_cast<int>(size) - 400000);
    (void)t->dayOfWeek();
    return 0;
}
