// A file read from start to end in pieces, for code that streams large files (digests,
// copies). The file is never handed on to child processes, and other programs may read and
// write it meanwhile.
#pragma once

#include <cstddef>
#include <string>

namespace qxkit {

class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens `path` for reading; false with the system's text for the error.
    [[nodiscard]] bool open(const std::string& path, std::string& error);
    // Reads up to `size` bytes into `data`; `got` is 0 only at the end of the file. False with
    // the system's text when the read failed.
    [[nodiscard]] bool read(void* data, std::size_t size, std::size_t& got, std::string& error);
    void close();

private:
    int fd = -1;
};

} // namespace qxkit
