// A real temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace fl3test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // The folder as a UTF-8 text with '/' separators, as the program's own paths are.
    std::string str() const { return root.generic_string(); }
    std::filesystem::path operator/(const std::string& name) const { return root / name; }

private:
    std::filesystem::path root;
};

// Writes bytes to a file, making its folders; fails the test on error.
void write_file(const std::filesystem::path& path, const std::string& bytes);
// Reads a whole file; an empty text when it cannot be read.
std::string read_file(const std::filesystem::path& path);

} // namespace fl3test
