/*
 * Reads files whole in 64 KiB fread chunks and appends each chunk, so bytes read before a failure
 * stay in the string. The returning form drops the failure flag. Writing and quiet removal go
 * through fileops, and its error text is thrown away.
 */
#include "platform/whole_file.h"

#include <cstdio>

#include "platform/file_ops.h"

namespace sdlfe {

bool read_whole_file(const std::filesystem::path& file, std::string& bytes)
{
    std::FILE* in = std::fopen(file.c_str(), "rbe");
    if (in == nullptr)
        return false;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, got);
    // fread answers zero both at end of file and on an error, so ferror is what tells a failed
    // read from a finished one.
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    return !failed;
}

std::string read_whole_file(const std::filesystem::path& file)
{
    std::string bytes;
    (void)read_whole_file(file, bytes);
    return bytes;
}

bool write_text_file(const std::filesystem::path& file, const std::string& text)
{
    std::string error;
    return qxkit::fileops::write_file(file.string(), text, error);
}

void remove_quietly(const std::string& path)
{
    std::string ignored;
    (void)qxkit::fileops::remove(path, ignored);
}

} // namespace sdlfe
