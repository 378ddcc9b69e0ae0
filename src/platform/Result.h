#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace vexo {

// Why something that depends on the world outside the program failed: the
// string-table id of the text to show (0 when the caller picks its own), the
// errno of the system call (0 when none) and the path concerned. Lower layers
// fill it in; the layer that shows text formats it once.
struct Error {
    int messageId = 0;
    int errorCode = 0;
    QString path;
    // The text an outside library gave for the failure ("" when none).
    QString detail;

    static Error fromErrno(int errorCode, QString path = {}, int messageId = 0)
    {
        return Error{messageId, errorCode, std::move(path), {}};
    }
    static Error withMessage(int messageId, QString path = {})
    {
        return Error{messageId, 0, std::move(path), {}};
    }
    // The system's text for errorCode ("" when there is none).
    QString systemText() const;
    bool isCancelled() const { return errorCode == kCancelled; }

    // Marks a result that ended because the user cancelled: never success,
    // never shown as an error box.
    static constexpr int kCancelled = -1;
    static Error cancelled() { return Error{0, kCancelled, {}, {}}; }
};

// The value, or an Error. Small, header-only; check before use.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    static Result success() { return {}; }
    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

} // namespace vexo
