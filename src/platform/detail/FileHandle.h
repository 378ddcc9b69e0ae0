/*
 * Ties an open descriptor to a scope so that early returns cannot leak it. Moves pass it on
 * through release(), which leaves -1 behind, so the old owner has nothing left to close.
 */
#pragma once

#include <unistd.h>

namespace vexo::platform::detail {

// Owns a file descriptor and closes it when it goes (-1: none).
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    FileHandle(FileHandle &&other) noexcept : m_fd(other.release()) {}
    FileHandle &operator=(FileHandle &&other) noexcept
    {
        // Without this test a self-move would close the descriptor and keep its stale number.
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = other.release();
        }
        return *this;
    }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace vexo::platform::detail
