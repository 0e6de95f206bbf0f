#pragma once
// Hash tables keyed by text for lookups made once or more for every cell (style rules by class,
// the cascade of each combination of rules). They use the standard library's hash of the bytes
// rather than qHash: a lookup through Qt 6.4's qHash of a string (its AES-based hash) took about
// 190 ns on our build machines against 10 ns through the standard one, and it was an eighth of a
// worker's time on pages a spreadsheet program saved. Lookups take a view, so a key is never copied to be looked up.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace spreadsheet {

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(QStringView text) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(text.utf16(), size_t(text.size())));
    }
    std::size_t operator()(QByteArrayView bytes) const noexcept
    {
        return std::hash<std::string_view>{}(std::string_view(bytes.data(), size_t(bytes.size())));
    }
    std::size_t operator()(const QString &text) const noexcept { return (*this)(QStringView(text)); }
    std::size_t operator()(const QByteArray &bytes) const noexcept { return (*this)(QByteArrayView(bytes)); }
};

struct TextEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept
    {
        return a.size() == b.size() && std::u16string_view(a.utf16(), size_t(a.size()))
                                           == std::u16string_view(b.utf16(), size_t(b.size()));
    }
    bool operator()(QByteArrayView a, QByteArrayView b) const noexcept
    {
        return std::string_view(a.data(), size_t(a.size())) == std::string_view(b.data(), size_t(b.size()));
    }
};

template <typename Value>
using TextMap = std::unordered_map<QString, Value, TextHash, TextEqual>;
template <typename Value>
using BytesMap = std::unordered_map<QByteArray, Value, TextHash, TextEqual>;

} // namespace spreadsheet
