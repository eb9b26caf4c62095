// A catalogue (.po) from arbitrary bytes: the reader never fails whatever it is given, and every
// entry it keeps has a msgid and a translation of well-formed UTF-8, so what Tr hands the font
// is text it can draw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_read.h"
#include "resource/catalogue.h"
#include "resource/data_report.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool WellFormed(const std::string& s) {
    for (size_t i = 0; i < s.size();)
        if (!DecodeUtf8(s, &i)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    PoCatalogue po;
    ParsePo(text, "fuzz.po", &po);
    for (const auto& [key, value] : po.messages) {
        Check(!key.empty() && !value.empty());
        Check(WellFormed(value));
    }
    Check(WellFormed(po.languageName));
    return 0;
}
