// A file the program makes for a while and must not leave behind, however it ends.
#pragma once

#include <filesystem>

namespace nimbrel_sim {

// A file that the program writes before it takes its place (the timeline,
// written beside its path and renamed at the end), which it removes on
// every way out that leaves it where it is: when this ends, and when a
// signal or a crash ends the program (removeNow, from their handlers). One
// at a time.
class LeftoverFile {
public:
    explicit LeftoverFile(std::filesystem::path path);
    ~LeftoverFile();
    LeftoverFile(const LeftoverFile&) = delete;
    LeftoverFile& operator=(const LeftoverFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The file has taken its place under another name: nothing removes
    // anything now.
    void keep();

    // Removes the file, if there is one to remove; safe in a signal handler
    // and in a crash.
    static void removeNow();

private:
    std::filesystem::path path_;
};

}  // namespace nimbrel_sim
