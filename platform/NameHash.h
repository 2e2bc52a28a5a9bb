#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform {

// Hashes for the standard containers that hold the thousands of names one installation plans
// and copies. Qt 6.4's qHash runs its AES rounds on 256-bit registers: measured here, the lookups
// of one 5,000-file installation took about a third of its planning. The standard library's hash
// of the same bytes does not.
struct BytesHash
{
    std::size_t operator()(const QByteArray &bytes) const noexcept
    {
        return std::hash<std::string_view>{}(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
};

struct StringHash
{
    std::size_t operator()(const QString &text) const noexcept
    {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.constData()), std::size_t(text.size())));
    }
};

} // namespace platform
