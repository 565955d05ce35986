#include "report/record_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "bank/diagnostic.h"
#include "bank/read_file.h"
#include "records/record_json.h"
#include "records/record_name.h"

namespace zachet {

namespace fs = std::filesystem;

namespace {

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string FolderError(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) {
        return "папка не найдена";
    }
    if (error == std::errc::not_a_directory) {
        return "это не папка";
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return "нет доступа к папке";
    }
    if (error == std::errc::filename_too_long) {
        return "слишком длинное имя папки";
    }
    return "папка не читается (ошибка системы " + std::to_string(error.value()) + ")";
}

// A file of a folder as the teacher would write it: the folder as given, then the file's
// name after the kind of separator the folder was given with where the system takes both.
std::string InFolder(const std::string& folder, const std::string& name) {
    const bool both = fs::path::preferred_separator != '/';
    if (folder.empty() || folder.back() == '/' || (both && folder.back() == '\\')) {
        return folder + name;
    }
    const bool slashes = folder.find('\\') == std::string::npos;
    return folder + (!both || slashes ? '/' : '\\') + name;
}

}  // namespace

FolderReading ReadRecordFolders(const std::vector<std::string>& folders) {
    FolderReading reading;
    std::vector<fs::path> listed;
    for (const std::string& folder : folders) {
        const fs::path dir = PathFromUtf8(folder);
        std::error_code error;
        if (!fs::is_directory(dir, error)) {
            if (!error && fs::exists(dir, error)) {
                error = std::make_error_code(std::errc::not_a_directory);
            } else if (!error) {
                error = std::make_error_code(std::errc::no_such_file_or_directory);
            }
            reading.warnings.push_back(FormatDiagnostic(
                ShownPath(folder), {{}, Severity::Error, FolderError(error), std::nullopt}));
            continue;
        }
        // The same folder named twice (with a slash at its end, through a link) is read
        // once: its records are not copies of each other.
        // (Through "." inside each: Windows' stat refuses a folder's name ending in a slash.)
        const auto same = [&](const fs::path& earlier) {
            std::error_code ignored;
            return fs::equivalent(earlier / ".", dir / ".", ignored);
        };
        if (std::any_of(listed.begin(), listed.end(), same)) {
            continue;
        }
        listed.push_back(dir);
        // Sorted by name, so that which of two copies of a record counts never depends on
        // the order the system lists them in.
        std::vector<fs::path> files;
        fs::directory_iterator it(dir, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string name = Utf8Of(it->path().filename());
            if (IsRecordFileName(name)) {
                files.push_back(it->path());
            }
        }
        if (error) {
            reading.warnings.push_back(FormatDiagnostic(
                ShownPath(folder), {{}, Severity::Error, FolderError(error), std::nullopt}));
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            RecordReading read = ReadRecordFile(file);
            const std::string shown = InFolder(folder, Utf8Of(file.filename()));
            if (auto* problem = std::get_if<RecordError>(&read)) {
                const char* what = problem->Problem == RecordProblem::UnknownVersion
                                       ? "запись неизвестной версии пропущена: "
                                       : "запись пропущена: ";
                reading.warnings.push_back(RecordWarning(shown, what + problem->Reason));
                continue;
            }
            reading.records.push_back({std::move(std::get<AttemptRecord>(read)), shown});
        }
    }
    return reading;
}

}  // namespace zachet
