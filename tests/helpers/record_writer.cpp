// Writes attempt records into a folder as the program does, for the tests that need other
// processes: many writers at once, and a writer running as another user.
//   record_writer DIR MACHINE COUNT   COUNT attempts, a start and an end record each
//   record_writer DIR --file NAME TEXT  one file NAME holding TEXT
// Exit 0 when every file was written, 3 when a name was taken, 1 on any other failure.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "records/attempt_record.h"
#include "records/durable_file.h"
#include "records/local_time.h"
#include "records/record_json.h"
#include "records/record_name.h"

using namespace zachet;

namespace {

int Report(const std::optional<CreateFailure>& failure) {
    if (!failure) {
        return 0;
    }
    std::fprintf(stderr, "%s\n", failure->Reason.c_str());
    return failure->Exists ? 3 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[2], "--file") == 0) {
        return Report(CreateFileDurably(argv[1], argv[3], argv[4]));
    }
    if (argc != 4) {
        return 2;
    }
    std::random_device device;
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        std::array<std::uint8_t, 16> bytes{};
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(device());
        }
        AttemptRecord r;
        r.AttemptId = AttemptIdFromBytes(bytes);
        r.Machine = argv[2];
        r.LastName = "Иванов";
        r.FirstName = "Иван";
        r.Group = "ИТ-11";
        r.TestName = "Тест";
        r.TestFile = "test.tst";
        r.TestSha256 = std::string(64, 'a');
        const LocalDateTime now = ToLocalDateTime(std::chrono::system_clock::now());
        r.Started = IsoDateTime(now);
        for (int q = 1; q <= 40; ++q) {
            r.Questions.push_back({1, q, {}, false});
        }
        for (const RecordKind kind : {RecordKind::Start, RecordKind::End}) {
            r.Kind = kind;
            if (kind == RecordKind::End) {
                r.Ended = r.Started;
                r.End = AttemptEnd::Button;
                r.Asked = 40;
                r.Thresholds = {1, 2, 3, 4, 5};
            }
            const std::string name = RecordFileName(now, r.Machine, r.AttemptId, kind);
            if (const int rc = Report(CreateFileDurably(argv[1], name, RecordToJson(r)))) {
                return rc;
            }
        }
    }
    return 0;
}
