#pragma once
// CFileHandle: a POSIX file descriptor owned for its whole life, closed when
// the handle goes or is given another.

#include <unistd.h>
#include <utility>

class CFileHandle {
public:
    CFileHandle() = default;
    explicit CFileHandle(int fd) : m_fd(fd) {}
    ~CFileHandle() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    CFileHandle(CFileHandle&& other) noexcept : m_fd(other.Release()) {}
    CFileHandle& operator=(CFileHandle&& other) noexcept {
        if (this != &other) {
            CFileHandle old(std::exchange(m_fd, other.Release()));
        }
        return *this;
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
