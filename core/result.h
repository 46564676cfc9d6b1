#pragma once
// What the game logic's functions return when they can fail: the value, or
// why there is none, in a few words for a log line or a message. The one way
// the library reports a problem; it never prints.
#include <QString>
#include <optional>
#include <utility>

namespace core {

// Why something failed; converts to a Result of any type.
struct Failure {
    QString why;
};

inline Failure failure(QString why) { return Failure { std::move(why) }; }

template <class T> class Result {
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure f)
        : m_error(std::move(f.why))
    {
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    T&& operator*() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    T value_or(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    // Empty when it went well.
    const QString& error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

// A result with no value: it went well, or why not.
template <> class Result<void> {
public:
    Result() = default;
    Result(Failure f)
        : m_error(std::move(f.why))
        , m_failed(true)
    {
    }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    QString m_error;
    bool m_failed = false;
};

} // namespace core
