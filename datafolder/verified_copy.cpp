/*
 * Copies one file through a fileops::Writer that is flushed on close, and compares two files chunk
 * by chunk. Sources open with the "e" flag (close-on-exec). Each source is closed by a unique_ptr
 * deleter, so every early return releases it.
 */
#include "datafolder/verified_copy.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

namespace {

// 1 MiB, the size of every read buffer used here.
constexpr std::size_t chunk = 1048576;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_for_reading(const std::string& path) { return File(std::fopen(path.c_str(), "rbe")); }

} // namespace

bool copy_file_flushed(const std::string& from, const std::string& to, std::string& error)
{
    std::error_code ec;
    const fs::file_status status = fs::status(from, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    File in = open_for_reading(from);
    if (!in) {
        error = fileops::error_text(errno);
        return false;
    }
    fileops::Writer out;
    // The source's permission bits go to the new file. Its status is read first, so a missing
    // source fails before anything is opened or written.
    if (!out.open(to, error, static_cast<unsigned>(status.permissions() & fs::perms::mask)))
        return false;
    std::vector<char> buffer(chunk);
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (got > 0 && !out.write(buffer.data(), got, error))
            return false;
        // A short read means either end of file or an error, and ferror tells them apart. fread
        // gives no reason, so EIO's text is reported.
        if (got < buffer.size()) {
            if (std::ferror(in.get())) {
                error = fileops::error_text(EIO);
                return false;
            }
            break;
        }
    }
    // The date is set only after the copy is closed, since any later write would change it again.
    if (!out.close(error, true))
        return false;
    // The player's saves keep their dates; a date that cannot be set changes no byte.
    const fs::file_time_type when = fs::last_write_time(from, ec);
    if (!ec)
        fs::last_write_time(to, when, ec);
    return true;
}

bool same_bytes(const std::string& a, const std::string& b)
{
    File first = open_for_reading(a);
    File second = open_for_reading(b);
    if (!first || !second)
        return false;
    std::vector<char> one(chunk), two(chunk);
    for (;;) {
        const std::size_t got_one = std::fread(one.data(), 1, chunk, first.get());
        const std::size_t got_two = std::fread(two.data(), 1, chunk, second.get());
        // Both files are read in step. For example, files of 1,500,000 and 1,500,001 bytes each
        // read 1,048,576 bytes first, then 451,424 against 451,425, and the counts differ.
        if (std::ferror(first.get()) || std::ferror(second.get()))
            return false;
        if (got_one != got_two || std::memcmp(one.data(), two.data(), got_one) != 0)
            return false;
        // True only when both reads stopped at end of file.
        if (got_one < chunk)
            return std::feof(first.get()) && std::feof(second.get());
    }
}

} // namespace qxkit::data_folder
