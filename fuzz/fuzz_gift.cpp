// libFuzzer target for the GIFT reader: any bytes give a bank or errors, and a bank read
// without errors comes back unchanged from the GIFT writer and from the .tst writer,
// unless the writer said what it had to change. Seeds and a dictionary:
//   fuzz_gift -dict=fuzz/gift.dict CORPUS fuzz/gift_seeds examples
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bank/loader.h"
#include "convert/converter.h"
#include "convert/gift_writer.h"
#include "convert/tst_writer.h"

namespace {

bool SameBank(const zachet::TestBank& a, const zachet::TestBank& b) {
    return a.TestName == b.TestName && a.TimeLimitMinutes == b.TimeLimitMinutes &&
           a.StrictMode == b.StrictMode && a.GradeThresholds == b.GradeThresholds &&
           a.CategoryCount == b.CategoryCount && a.Categories == b.Categories;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zachet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Conversion first = Convert(bytes, FileFormat::Gift, FileFormat::Gift, "fuzz", {});
    if (first.Failed()) {
        return 0;
    }
    if (WriteGift(first.bank).notes.empty()) {
        const Conversion again =
            Convert(first.bytes, FileFormat::Gift, FileFormat::Gift, "fuzz", {});
        if (again.Failed() || !SameBank(again.bank, first.bank)) {
            std::abort();
        }
    }
    const WrittenFile tst = WriteTst(first.bank, TextEncoding::Utf8);
    if (tst.notes.empty()) {
        TestBank loaded;
        LoadTestBytes(loaded, tst.bytes);  // the places are not wanted here
        if (!SameBank(loaded, first.bank)) {
            std::abort();
        }
    }
    return 0;
}
