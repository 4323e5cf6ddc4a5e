#pragma once

#include <QString>

#include <optional>

namespace velmoro::sitesim {

// A value read from outside input, or the reason it could not be read.
template <typename T>
struct Parsed
{
    std::optional<T> value;
    QString error;

    static Parsed ok(T v) { return {std::move(v), {}}; }
    static Parsed fail(QString why) { return {std::nullopt, std::move(why)}; }
    explicit operator bool() const { return value.has_value(); }
};

} // namespace velmoro::sitesim
