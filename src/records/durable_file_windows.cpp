// Creating a file whole and without replacing another, on Windows: the temporary file is
// renamed through its own handle, opened with the right to delete it, so that a drop
// folder which grants students no rights on files once written still lets it take its
// name; the rename never replaces one.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

#include "records/durable_file.h"
#include "records/record_text.h"

namespace zachet {

namespace {

namespace t = record_text;

CreateFailure Failure(DWORD error, const std::filesystem::path& folder) {
    switch (error) {
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: {
            // Windows names a file standing where the folder should be a missing path.
            const DWORD attributes = GetFileAttributesW(folder.wstring().c_str());
            const bool file = attributes != INVALID_FILE_ATTRIBUTES &&
                              (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
            return {false, file ? t::kNotFolder : t::kNoFolder};
        }
        case ERROR_DIRECTORY:
            return {false, t::kNotFolder};
        case ERROR_ACCESS_DENIED:
            return {false, t::kNoRights};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {false, t::kNoSpace};
        case ERROR_WRITE_PROTECT:
            return {false, t::kReadOnly};
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return {true, t::kExists};
        default: {
            std::string reason = t::kWriteFailed;
            const int code = static_cast<int>(error);
            reason.replace(reason.find("%1"), 2,
                           std::to_string(code) + ": " + std::system_category().message(code));
            return {false, reason};
        }
    }
}

// Writes and flushes the whole of bytes; the error if not.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) {
            return GetLastError();
        }
        done += written;
    }
    return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

void DeleteThroughHandle(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Renames the open file to `target` (a full path) unless a file of that name exists.
DWORD RenameThroughHandle(HANDLE file, const std::wstring& target) {
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.data(), nameBytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size()))
               ? ERROR_SUCCESS
               : GetLastError();
}

DWORD CreateExclusive(const std::wstring& path, std::string_view bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    const DWORD error = WriteAll(file, bytes);
    CloseHandle(file);
    if (error != ERROR_SUCCESS) {
        DeleteFileW(path.c_str());
    }
    return error;
}

}  // namespace

std::optional<CreateFailure> CreateFileDurably(const std::filesystem::path& folder,
                                               const std::string& name, std::string_view bytes) {
    const std::wstring final = (folder / std::filesystem::u8path(name)).wstring();
    HANDLE temp = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_FILE_EXISTS;
    for (int n = 0; n < 16 && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS); ++n) {
        const std::string tempName = "." + name + (n == 0 ? "" : "." + std::to_string(n)) + ".tmp";
        // Shared for reading: once renamed, the record is whole and flushed, and a reader
        // that opens it before this handle is closed must not be refused.
        temp = CreateFileW((folder / std::filesystem::u8path(tempName)).wstring().c_str(),
                           GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        error = temp == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    if (error == ERROR_ACCESS_DENIED) {
        // A folder that refuses the right to delete one's own file: created under its name.
        error = CreateExclusive(final, bytes);
        return error == ERROR_SUCCESS ? std::nullopt : std::optional(Failure(error, folder));
    }
    if (error != ERROR_SUCCESS) {
        return Failure(error, folder);
    }
    error = WriteAll(temp, bytes);
    if (error == ERROR_SUCCESS) {
        error = RenameThroughHandle(temp, final);
    }
    if (error != ERROR_SUCCESS) {
        DeleteThroughHandle(temp);
    }
    CloseHandle(temp);
    if (error == ERROR_ACCESS_DENIED) {
        error = CreateExclusive(final, bytes);
    }
    return error == ERROR_SUCCESS ? std::nullopt : std::optional(Failure(error, folder));
}

}  // namespace zachet
