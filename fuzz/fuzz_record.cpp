// libFuzzer target: any bytes as an attempt record (seeds in fuzz/record_seeds/). The reader must
// never crash, hang or take memory beyond the input; a record it takes must be written back and
// taken again with the same fields, as the report relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "records/record_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zachet::RecordReading read = zachet::ParseRecord(text);
    if (const auto* record = std::get_if<zachet::AttemptRecord>(&read)) {
        const std::string again = zachet::RecordToJson(*record);
        const zachet::RecordReading reread = zachet::ParseRecord(again);
        const auto* second = std::get_if<zachet::AttemptRecord>(&reread);
        if (second == nullptr || zachet::RecordToJson(*second) != again) {
            std::abort();
        }
    }
    return 0;
}
