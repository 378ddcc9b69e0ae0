#pragma once

#include <QByteArray>

#include <cstdlib>
#include <optional>

namespace vexo::test {

// Sets an environment variable for the object's lifetime and puts back
// what was there (or nothing) when it goes.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QByteArray &value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = QByteArray(old);
        ::setenv(name, value.constData(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            ::setenv(m_name, m_old->constData(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

} // namespace vexo::test
