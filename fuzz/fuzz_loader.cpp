// libFuzzer target: any bytes go the whole way zachet-check takes with a file (the
// encoding, the field reader, the loader, the counts, the checks, the summary and the
// JSON dump) and come out as a test or a refusal; nothing else may happen. Read through
// small windows, as a file is read, they come out the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/check_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zachet::FileReport report = zachet::ReportTest(
        "fuzz.tst", zachet::OpenTestBytes(std::string(bytes)), true, size % 2 == 0);
    const zachet::FileReport windowed = zachet::ReportTest(
        "fuzz.tst", zachet::OpenTestInWindows(bytes, 1 + size % 7), true, size % 2 == 0);
    if (windowed.verdict != report.verdict || windowed.diagnostics != report.diagnostics ||
        windowed.summary != report.summary || windowed.json != report.json) {
        __builtin_trap();
    }
    // The dump is made in nlohmann's strict mode: a text that is not UTF-8 throws there.
    if (report.verdict == zachet::CheckVerdict::Opens) {
        if (report.summary.size() != 4 || report.json.empty()) {
            __builtin_trap();
        }
    } else if (report.diagnostics.size() != 1) {
        __builtin_trap();
    }
    return 0;
}
