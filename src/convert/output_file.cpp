/*
 * Replaces a file as a whole and puts the reasons for a failure into Russian words. A path is
 * first followed through its symbolic links, both for the check and for the write, so that the two
 * judge the same file. The write runs the check, puts the bytes into a new file beside the target,
 * gives it the old file's permissions and renames it over the target. System errors on the way
 * become text in one function, from the error and the folder concerned.
 */
#include "convert/output_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "bank/read_file.h"
#include "convert/new_file.h"

namespace zachet {

namespace fs = std::filesystem;

namespace {

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The folder a file of this path goes to, as a teacher would name it.
fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The file a path names once its symbolic links are followed; a link that leads nowhere
// names the file it would lead to. Empty, with the error, for a loop of links.
fs::path FinalTarget(const fs::path& path, std::error_code& ec) {
    fs::path target = path;
    // The limit on hops is what ends a loop of links: after 40 of them the path counts as
    // circular.
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(target, ec))) {
            // A target that does not exist may leave an error in ec, yet it is a proper answer
            // here: the file is still to be created.
            ec.clear();
            return target;
        }
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) {
            return {};
        }
        // A relative link counts from the folder that holds it, not from the current one:
        // /srv/a/link leading to ../t.txt gives /srv/a/../t.txt.
        target = link.is_absolute() ? link : FolderOf(target) / link;
    }
    ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

}  // namespace

std::string WhyNotWritten(const std::error_code& ec, const fs::path& folder) {
    // The portable condition lets one comparison serve both errno's values and the system's own
    // codes, which differ on Windows.
    const std::error_condition c = ec.default_error_condition();
    if (c == std::errc::no_such_file_or_directory) {
        return "нет папки «" + Utf8Of(folder) + "»";
    }
    if (c == std::errc::not_a_directory) {
        return "«" + Utf8Of(folder) + "» — не папка";
    }
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted) {
        return "нет прав на запись в папку «" + Utf8Of(folder) + "»";
    }
    if (c == std::errc::no_space_on_device
#ifdef EDQUOT
        || c == std::error_condition(EDQUOT, std::generic_category())
#endif
    ) {
        return "нет места на диске";
    }
    if (c == std::errc::read_only_file_system) {
        return "диск только для чтения";
    }
    if (c == std::errc::file_too_large) {
        return "файл больше, чем можно записать на этот диск";
    }
    if (c == std::errc::too_many_symbolic_link_levels) {
        return "символические ссылки ведут по кругу";
    }
    return "файл не записывается (код ошибки " + std::to_string(ec.value()) + ")";
}

std::optional<std::string> WhyNotAnOutput(const std::string& path) {
    std::error_code ec;
    const fs::path target = FinalTarget(PathFromUtf8(path), ec);
    if (ec) {
        return WhyNotWritten(ec, FolderOf(PathFromUtf8(path)));
    }
    // The error is not looked at: for a file that does not exist yet the status says so, and the
    // checks of its folder below decide.
    const fs::file_status st = fs::status(target, ec);
    if (fs::is_directory(st)) {
        return "это папка, а не файл";
    }
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) {
            return "это не обычный файл, а устройство или канал: тест в него не записывается";
        }
        // One write bit of any class is enough: mode 0444 is refused, 0644 passes. Whether this
        // user may write shows only at the write itself.
        constexpr fs::perms kWrite =
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((st.permissions() & kWrite) == fs::perms::none) {
            return "файл защищён от записи: снимите защиту или запишите тест под другим именем";
        }
        return std::nullopt;
    }
    const fs::path folder = FolderOf(target);
    const fs::file_status folderStatus = fs::status(folder, ec);
    if (!fs::exists(folderStatus)) {
        return WhyNotWritten(std::make_error_code(std::errc::no_such_file_or_directory), folder);
    }
    if (!fs::is_directory(folderStatus)) {
        return WhyNotWritten(std::make_error_code(std::errc::not_a_directory), folder);
    }
    return std::nullopt;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& why) {
    if (const auto problem = WhyNotAnOutput(path)) {
        why = *problem;
        return false;
    }
    std::error_code ec;
    const fs::path target = FinalTarget(PathFromUtf8(path), ec);
    const fs::path folder = FolderOf(target);
    // Taken before the rename, after which the target would be the new file.
    const fs::file_status old = fs::status(target, ec);
    // Beside the target, so that the rename stays on its disk; a name of our own that
    // nothing else has taken, never a file or link someone left there.
    fs::path temporary;
    ec = std::make_error_code(std::errc::file_exists);
    // Only a taken name leads to another try: for t.txt first t.txt.zachet-tmp, then
    // t.txt.zachet-tmp1, up to t.txt.zachet-tmp99. Success or another error ends the loop at once,
    // and the starting value of ec lets it begin.
    for (int n = 0; n < 100 && ec == std::errc::file_exists; ++n) {
        temporary = target;
        temporary += ".zachet-tmp" + (n == 0 ? std::string() : std::to_string(n));
        ec = WriteNewFile(temporary, bytes);
    }
    // No cleanup here: WriteNewFile removes its own file when it fails.
    if (ec) {
        why = WhyNotWritten(ec, folder);
        return false;
    }
    if (fs::exists(old)) {
        fs::permissions(temporary, old.permissions(), fs::perm_options::replace, ec);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        // A separate error for the removal, so that the message still tells why the rename failed.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        why = WhyNotWritten(ec, folder);
        return false;
    }
    return true;
}

}  // namespace zachet
