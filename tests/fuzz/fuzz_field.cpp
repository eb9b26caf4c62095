// Room files from arbitrary bytes: the parser must read every line, report what is wrong and
// never crash, loop or leak. Records that would open files named by the input ("field,", and
// "object," with its mesh name) are only checked, not built; everything else is built for real and
// the world is emptied after each input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <streambuf>
#include <string>

#include "field/field_parser.h"
#include "object/object_manager.h"

namespace {

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

// Values the parser hands on must be usable: finite numbers.
void CheckRecord(FieldParse&, const FieldRecord& record) {
    const float values[] = {record.pos.x, record.pos.y, record.pos.z, record.ang.x, record.ang.y,
                            record.ang.z, record.scale.x, record.scale.y, record.scale.z, record.rot};
    for (float v : values) {
        if (!std::isfinite(v)) __builtin_trap();
    }
    if (record.flg1 != 0 && record.flg1 != 1) __builtin_trap();
}

bool Setup() {
    SetFieldCreator("field,", &CheckRecord);
    SetFieldCreator("object,", &CheckRecord);
    // Messages about bad lines are expected by the thousand; drop them (libFuzzer and the sanitizers
    // still report on stderr itself).
    static NullBuffer sink;
    std::cerr.rdbuf(&sink);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadFieldText(nullptr, text, "fuzz.txt", nullptr);
    CObjectManager::Instance()->ResetForTests();
    return 0;
}
