#pragma once

#include <string>

namespace zachet {

// Writes a whole file that the tools make (a converted test, a report) beside its target
// and renames it over the target, so that a failure leaves no half file. False, with why
// in Russian, when it could not.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& why);

}  // namespace zachet
