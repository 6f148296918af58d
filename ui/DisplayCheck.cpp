/*
 * Tells, before any window is opened, whether a display can be reached. When QT_QPA_PLATFORM or
 * WAYLAND_DISPLAY is set, nothing is probed. Otherwise DISPLAY is split into host and display
 * number, and XServerAnswers tries to connect to the X server, by local socket or by TCP. Each
 * socket is closed as soon as the connect has been tried.
 */
#include "ui/DisplayCheck.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool ConnectUnix(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract address begins with a zero byte in sun_path, which the zeroed sockaddr_un
    // already holds, so the name is copied one byte further.
    const size_t offset = abstract ? 1 : 0;
    // Using >= keeps at least one byte free, so a file path stays zero-terminated inside sun_path.
    if (path.size() + offset >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // The length counts only the bytes used: an abstract name has no terminator, so a longer
    // length would name a different socket.
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return ok;
}

bool ConnectTcp(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool ok = false;
    // Each resolved address is tried in turn until one connects.
    for (addrinfo* entry = found; entry != nullptr && !ok; entry = entry->ai_next) {
        const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        ok = ::connect(fd, entry->ai_addr, entry->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

// DISPLAY is [host]:number[.screen]; an empty host or "unix" means the local
// socket, which X servers offer both in the file system and in the abstract
// namespace.
bool XServerAnswers(std::string_view display)
{
    // The last colon is taken, so a host that itself holds colons stays whole.
    const size_t colon = display.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string host(display.substr(0, colon));
    std::string_view rest = display.substr(colon + 1);
    const size_t dot = rest.find('.');
    // Without a screen part, dot is npos and the whole rest is the number; for ":0.0" the host is
    // empty and the number is "0".
    const std::string number(rest.substr(0, dot));
    // At most five digits keeps std::stoi within int.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
        number.size() > 5)
        return false;
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + number;
        return ConnectUnix(path, false) || ConnectUnix(path, true);
    }
    if (host.front() == '/') // launchd-style socket path
        return ConnectUnix(host, false);
    // The X server listens on 6000 plus the display number, so "host:2" is tried at port 6002.
    return ConnectTcp(host, 6000 + std::stoi(number));
}
} // namespace

std::string FindDisplayProblem()
{
    if (IsSet("QT_QPA_PLATFORM") || IsSet("WAYLAND_DISPLAY"))
        return {};
    if (!IsSet("DISPLAY"))
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    const std::string display = std::getenv("DISPLAY");
    if (!XServerAnswers(display))
        return "the display " + display + " does not answer";
    return {};
}
