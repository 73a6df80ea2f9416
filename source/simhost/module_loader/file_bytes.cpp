// Reads a module file whole, for the checks made before the loader sees it.
#include "file_bytes.h"

#include <fstream>
#include <iterator>

namespace module_loader {

std::optional<std::vector<unsigned char>> readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

}  // namespace module_loader
