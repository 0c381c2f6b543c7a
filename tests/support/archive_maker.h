// Small archives made by the tests themselves: zips (and tars) with chosen entry names, kinds and
// modes, including the hostile ones a release file must never get away with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fl3test {

struct ArchiveEntry {
    enum class Kind { file, folder, symlink, hardlink, device };
    std::string name; // written byte for byte, so "..", '\', '/' at the start and raw bytes stay
    std::string data; // a file's content, or a link's target
    Kind kind = Kind::file;
    unsigned mode = 0644;
};

inline ArchiveEntry file_entry(std::string name, std::string data, unsigned mode = 0644)
{
    return {std::move(name), std::move(data), ArchiveEntry::Kind::file, mode};
}
inline ArchiveEntry folder_entry(std::string name) { return {std::move(name), "", ArchiveEntry::Kind::folder, 0755}; }
inline ArchiveEntry link_entry(std::string name, std::string target)
{
    return {std::move(name), std::move(target), ArchiveEntry::Kind::symlink, 0777};
}

enum class ArchiveFormat { zip, zip_stored, tar, tar_gz, tar_xz };

// Writes the archive; fails the test on error.
void make_archive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries,
                  ArchiveFormat format = ArchiveFormat::zip);

} // namespace fl3test
