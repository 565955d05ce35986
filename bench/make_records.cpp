// make_records FOLDER N: writes the records of N attempts of a class into FOLDER, as a
// results folder would hold them after many lessons: a start and an end record for most,
// a start alone for one in twenty. For measuring zachet-results on a full folder.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "records/attempt_record.h"
#include "records/local_time.h"
#include "records/record_json.h"
#include "records/record_name.h"

using namespace zachet;

// Builds each attempt as one record and writes it twice: first with only what is known at the
// start, then, for those that end, with the answers and grade filled in. The generator has a fixed
// seed, so its draws repeat from run to run.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_records FOLDER ATTEMPTS\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const long attempts = std::strtol(argv[2], nullptr, 10);
    std::filesystem::create_directories(folder);
    std::mt19937 random(20261221);
    const std::array<const char*, 8> lastNames = {"Иванов",  "Петрова", "Сидоров", "Кузнецова",
                                                  "Смирнов", "Попова",  "Волков",  "Соколова"};
    const std::array<const char*, 4> groups = {"9А", "9Б", "10А", "10Б"};
    const auto start = std::chrono::sys_days{std::chrono::year{2026} / 9 / 1};
    for (long n = 0; n < attempts; ++n) {
        std::array<std::uint8_t, 16> id{};
        for (auto& b : id) {
            b = static_cast<std::uint8_t>(random() & 0xFF);
        }
        AttemptRecord r;
        r.AttemptId = AttemptIdFromBytes(id);
        r.Machine = "lab-" + std::to_string(n % 30 + 1);
        r.LastName = lastNames[static_cast<std::size_t>(n) % lastNames.size()];
        r.FirstName = "Ученик " + std::to_string(n % 25 + 1);
        // The group changes just as the pupil number wraps: n = 24 is pupil 25 of the first group,
        // n = 25 pupil 1 of the second, and n = 100 is back in the first.
        r.Group = groups[static_cast<std::size_t>(n / 25) % groups.size()];
        const bool second = n % 2 == 1;
        r.TestName = second ? "История, 9 класс" : "Физика 8";
        r.TestFile = second ? "istoriya-9.tst" : "fizika-8.tst";
        r.TestSha256 = std::string(64, second ? 'b' : 'a');
        r.TimeLimitMinutes = 20;
        const auto began = start + std::chrono::minutes(n * 7);
        const LocalDateTime from = ToDateTimeAt(began, 180);
        r.Started = IsoDateTime(from);
        for (int q = 1; q <= 20; ++q) {
            // Five questions to each first number: q = 1 to 5 give 1, q = 16 to 20 give 4.
            r.Questions.push_back(
                {(q - 1) / 5 + 1, static_cast<int>(random() % 30) + 1, {}, false});
        }
        const std::string name = RecordFileName(from, r.Machine, r.AttemptId, RecordKind::Start);
        std::ofstream(folder / name, std::ios::binary) << RecordToJson(r);
        if (n % 20 == 19) {
            continue;  // never ended
        }
        r.Kind = RecordKind::End;
        // From 300 to 1199 seconds, so an attempt ends inside its 20 minutes, in keeping with an
        // end by button.
        r.Ended =
            IsoDateTime(ToDateTimeAt(began + std::chrono::seconds(300 + random() % 900), 180));
        r.End = AttemptEnd::Button;
        r.Asked = static_cast<int>(r.Questions.size());
        for (AskedQuestion& q : r.Questions) {
            q.Marked = {static_cast<int>(random() % 4) + 1};
            // Mark 1 is correct, any other one time in three, so about half are. The second draw
            // happens only when the mark is not 1; changing that shifts all later draws.
            q.Correct = q.Marked[0] == 1 || random() % 3 == 0;
            r.CorrectCount += q.Correct ? 1 : 0;
        }
        r.Thresholds = {1, 6, 10, 14, 17};
        // Repeats the last three thresholds by hand, so change both together: 13 correct gives 3,
        // 14 gives 4.
        r.Grade = r.CorrectCount >= 17   ? 5
                  : r.CorrectCount >= 14 ? 4
                  : r.CorrectCount >= 10 ? 3
                                         : 2;
        // Named by the start time, as the start record is; only the kind differs.
        std::ofstream(folder / RecordFileName(from, r.Machine, r.AttemptId, RecordKind::End),
                      std::ios::binary)
            << RecordToJson(r);
    }
    return 0;
}
