// Creating and writing a new file on POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "convert/new_file.h"

namespace zachet {

std::error_code WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    // O_EXCL makes a name already taken fail with EEXIST, a dangling link included, so nothing
    // that exists is opened or truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return {errno, std::generic_category()};
    }
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        // A write may take only part of the bytes, so the next one continues from done; EINTR
        // leaves done as it was and the call is repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            error = EIO;  // no progress: never loop on it
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // Closed even after an error, so that the descriptor is not leaked; the first error is the one
    // kept.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(path.c_str());
    }
    return {error, std::generic_category()};
}

}  // namespace zachet
