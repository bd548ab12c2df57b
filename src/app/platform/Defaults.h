#pragma once

#include <QVariant>

#include <optional>
#include <string>
#include <string_view>

namespace tappino {

// The preferences store: values by key, each saved for good as soon as a setter returns true.
// Values are data (JSON bytes), booleans or strings. The raw `value`/`setValue` pair copies a
// value without interpreting it (the one-time migration relies on that).
class Defaults {
  public:
    virtual ~Defaults() = default;

    // An invalid QVariant when the key holds nothing.
    virtual QVariant value(std::string_view key) const = 0;
    virtual bool setValue(std::string_view key, const QVariant& value) = 0;
    virtual bool remove(std::string_view key) = 0;
    virtual bool contains(std::string_view key) const = 0;

    // Typed reads give nothing when the key is absent or holds a value of another kind.
    std::optional<std::string> data(std::string_view key) const;
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;

    bool setData(std::string_view key, std::string_view bytes);
    bool setBool(std::string_view key, bool value);
    bool setString(std::string_view key, std::string_view value);
};

}  // namespace tappino
