/*
 * Moves demo files between disk and DemoFile. Reading opens the file without blocking, accepts
 * only a regular file, reads up to 1198 bytes and leaves the size verdict to ReadDemoFile. Writing
 * encodes first, creates a uniquely named file beside the destination, syncs it and renames it
 * over the destination.
 */
#include "record/DemoFileIo.h"

#include "settings/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool WriteAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // Writes may be partial or interrupted, so the loop resumes where the last one stopped. A
        // write of zero bytes counts as a failure, which keeps the loop from spinning.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::optional<DemoReadResult> ReadDemoFileAt(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps a named pipe from stalling the open; a regular file
    // reads as usual.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // A read that fills all 1198 bytes means the file is larger than a demo file, and ReadDemoFile
    // refuses it as WrongSize.
    std::vector<uint8_t> bytes(DemoFileSize + 1);
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(size);
    return ReadDemoFile(bytes);
}

bool WriteDemoFileAt(const std::filesystem::path& path, const DemoFile& demo)
{
    const DemoFileBytes bytes = EncodeDemoFile(demo);
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temporary = path;
        temporary += ".part-" + std::to_string(random());
        // A fresh name each time: never writes through a file or link that is
        // already there. The user's umask sets the permissions.
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            // Only a name clash is retried, each time with a fresh number and at most 16 times;
            // any other open error ends the save.
            if (errno == EEXIST)
                continue;
            return false;
        }
        // fsync puts the data on disk before the rename replaces the old file. The result of close
        // is checked too, since close can report a failed write.
        const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0)
            return true;
        ::unlink(temporary.c_str());
        return false;
    }
    return false;
}

std::filesystem::path DefaultDemoPath()
{
    const std::filesystem::path folder = UserDataFolder() / "Demos";
    std::error_code ignored;
    // Errors are ignored: the path is returned even when the folder could not be made.
    std::filesystem::create_directories(folder, ignored);
    return folder / "Demo.dcd";
}
