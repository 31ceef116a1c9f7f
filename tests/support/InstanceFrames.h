// A sender of the single-instance channel's frames written by hand, as a
// peer that is no instance of ours would send them: for tests of what the
// listening side does with them.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// A frame as an instance sends it: message, first parameter, flags (1: an
// answer is wanted), payload length, each 32 bits little end first, then
// the payload.
inline std::string RawFrame(uint32_t msg, uint32_t wParam, uint32_t flags, const std::string& payload) {
    std::string b;
    for (uint32_t v : {msg, wParam, flags, uint32_t(payload.size())})
        for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
    return b + payload;
}

inline int ConnectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Everything that arrives on Fd until it is closed (or nothing more comes
// for a long while).
inline std::string ReadToEnd(int fd) {
    std::string text;
    pollfd p{fd, POLLIN, 0};
    char buf[4096];
    while (::poll(&p, 1, 20000) > 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, size_t(n));
    }
    return text;
}

// Exactly N bytes from Fd, or what came before it was closed.
inline std::string ReadBytes(int fd, size_t n) {
    std::string text;
    pollfd p{fd, POLLIN, 0};
    char buf[256];
    while (text.size() < n && ::poll(&p, 1, 20000) > 0) {
        const ssize_t got = ::read(fd, buf, std::min(sizeof buf, n - text.size()));
        if (got <= 0) break;
        text.append(buf, size_t(got));
    }
    return text;
}
