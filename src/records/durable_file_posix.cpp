// Creating a file whole and without replacing another, on POSIX systems: a hard link
// gives the temporary file its name only where that name is free.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "records/durable_file.h"
#include "records/record_text.h"

namespace zachet {

namespace {

namespace t = record_text;

CreateFailure Failure(int error) {
    switch (error) {
        case ENOENT:
            return {false, t::kNoFolder};
        case ENOTDIR:
            return {false, t::kNotFolder};
        case EACCES:
        case EPERM:
            return {false, t::kNoRights};
        case ENOSPC:
        case EDQUOT:
            return {false, t::kNoSpace};
        case EROFS:
            return {false, t::kReadOnly};
        case EEXIST:
            return {true, t::kExists};
        default: {
            std::string reason = t::kWriteFailed;
            reason.replace(reason.find("%1"), 2,
                           std::to_string(error) + ": " + std::system_category().message(error));
            return {false, reason};
        }
    }
}

// Writes the whole of bytes to a new file, flushed to the disk; the file's error if not.
int WriteNew(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(path.c_str());
    }
    return error;
}

// The folder's entry for the new name on the disk too. A folder students may not read
// cannot be opened for this, and the name then rests on the file system's own timing.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A file system without hard links (FAT, some network shares) says so with these.
bool LinksUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
           error == EMLINK || error == EXDEV;
}

}  // namespace

std::optional<CreateFailure> CreateFileDurably(const std::filesystem::path& folder,
                                               const std::string& name, std::string_view bytes) {
    const std::string dir = folder.native();
    const std::string final = (folder / name).native();
    // Another writer of the same name (a kept record moved twice) uses the next one.
    std::string temp;
    int error = EEXIST;
    for (int n = 0; n < 16 && error == EEXIST; ++n) {
        temp = (folder / ("." + name + (n == 0 ? "" : "." + std::to_string(n)) + ".tmp")).native();
        error = WriteNew(temp, bytes);
    }
    if (error != 0) {
        return Failure(error);
    }
    if (::link(temp.c_str(), final.c_str()) == 0) {
        ::unlink(temp.c_str());
        SyncFolder(dir);
        return std::nullopt;
    }
    const int linkError = errno;
    ::unlink(temp.c_str());
    if (!LinksUnsupported(linkError)) {
        return Failure(linkError);
    }
    // No links here: created under its name, exclusively.
    if (const int e = WriteNew(final, bytes); e != 0) {
        return Failure(e);
    }
    SyncFolder(dir);
    return std::nullopt;
}

}  // namespace zachet
