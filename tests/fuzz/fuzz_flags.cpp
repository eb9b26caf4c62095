// The flag parser on arbitrary command lines: the input's bytes, cut at NUL bytes, are the
// arguments (as the kernel hands them to main, none holds a NUL). ParseOptions must never crash;
// every refusal comes with a message fit for the terminal, and everything it accepts holds to
// what the rest of the program relies on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/input_script.h"

namespace {

bool PrintableText(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size && args.size() < 256; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (!arg.empty() || (size > 0 && data[size - 1] != 0)) args.push_back(arg);

    Options options;
    std::string error;
    if (!ParseOptions(args, &options, &error)) {
        if (error.empty() || !PrintableText(error)) __builtin_trap();
        return 0;
    }
    if (!error.empty()) __builtin_trap();  // an accepted command line says nothing
    if (options.frames > kMaxFrame) __builtin_trap();
    if (options.room < -1 || options.room > 4) __builtin_trap();
    for (const auto& [frame, file] : options.screenshots) {
        if (frame < 1 || frame > kMaxFrame || file.empty()) __builtin_trap();
        if (options.frames && frame > options.frames) __builtin_trap();
    }
    if (!options.screenshots.empty() && options.headless) __builtin_trap();
    if (!options.inputFile.empty() && !options.recordFile.empty()) __builtin_trap();
    if (options.headless && !options.recordFile.empty()) __builtin_trap();
    if (options.frameStats && (options.headless || options.inputFile.empty() || !options.frames)) __builtin_trap();
    for (const std::string* name : {&options.dataDir, &options.inputFile, &options.recordFile, &options.traceFile,
                                    &options.viewMesh}) {
        if (name->find('\0') != std::string::npos) __builtin_trap();
    }
    return 0;
}
