// The bytes of a module file, read only where the file has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace module_loader {

// A module file's bytes, whose every offset and size the file itself gives,
// and so may be anything: each read is checked against the file's end.
class FileBytes {
public:
    explicit FileBytes(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    // Whether the `count` bytes at `offset` all lie in the file.
    bool holds(std::uint64_t offset, std::uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    // The object at `offset`, copied out (the file keeps no alignment);
    // nothing when it does not lie wholly in the file.
    template <class T>
    std::optional<T> at(std::uint64_t offset) const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!holds(offset, sizeof(T)))
            return std::nullopt;
        T object;
        std::memcpy(&object, bytes_.data() + offset, sizeof(T));
        return object;
    }
    // The zero-terminated text at `offset`, which must end before `end`;
    // nothing when it does not.
    std::optional<std::string_view> text(std::uint64_t offset, std::uint64_t end) const {
        end = end < bytes_.size() ? end : bytes_.size();
        if (offset >= end)
            return std::nullopt;
        const auto* start = reinterpret_cast<const char*>(bytes_.data() + offset);
        const void* zero = std::memchr(start, '\0', end - offset);
        if (zero == nullptr)
            return std::nullopt;
        return std::string_view(start, static_cast<const char*>(zero) - start);
    }

private:
    std::span<const unsigned char> bytes_;
};

// The whole of a file; nothing when it cannot be read, which the loader then
// reports in its own words.
std::optional<std::vector<unsigned char>> readWholeFile(const std::filesystem::path& path);

}  // namespace module_loader
