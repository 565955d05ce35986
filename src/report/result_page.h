#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bank/test_bank.h"
#include "report/results.h"

namespace zachet {

// A test file given for the wording of its questions, with the SHA-256 of its bytes: it
// serves the version of that hash only.
struct QuestionSource {
    std::string sha256;
    TestBank bank;
};

// The page: for each version its grade distribution (an SVG bar chart), its attempts and
// its questions' figures, then the warnings of the reading. One file that needs nothing
// else: no scripts, no styles or fonts from elsewhere. Every text from a record or a test
// file is escaped.
std::string ResultPage(const std::vector<VersionReport>& versions,
                       const std::vector<QuestionSource>& sources,
                       const std::vector<std::string>& warnings);

// & < > " ' as entities.
std::string EscapeHtml(std::string_view text);

// The grade distribution of one version as an inline SVG.
std::string GradeChart(const std::array<int, 6>& grades);

}  // namespace zachet
