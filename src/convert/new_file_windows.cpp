// Creating and writing a new file on Windows, through the C runtime's descriptors, whose
// errors are errno's values as on POSIX.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "convert/new_file.h"

namespace zachet {

std::error_code WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    const int fd =
        ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return {errno, std::generic_category()};
    }
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const auto chunk =
            static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        const int n = ::_write(fd, bytes.data() + done, chunk);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            error = n == 0 ? EIO : errno;  // no progress: never loop on it
        }
    }
    if (error == 0 && ::_commit(fd) != 0) {
        error = errno;
    }
    if (::_close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::_wunlink(path.c_str());
    }
    return {error, std::generic_category()};
}

}  // namespace zachet
