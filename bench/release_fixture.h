// A release zip made for the benchmarks: files of varied sizes under one wrapper folder, most of
// them incompressible like a game's packed data, some of them text-like. It is written into a
// temporary folder of the benchmark's own and never into the repository.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/race.h"

namespace bench {

// A folder of its own under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fl3bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            root = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};

// The command line shared by the benchmarks: [size in MiB] [files] [rounds].
struct Sizes {
    int megabytes = 500;
    int files = 5000;
    int rounds = 3;
};

inline Sizes sizes_from(int argc, char** argv)
{
    Sizes sizes;
    if (argc > 1)
        sizes.megabytes = std::atoi(argv[1]);
    if (argc > 2)
        sizes.files = std::atoi(argv[2]);
    if (argc > 3)
        sizes.rounds = std::atoi(argv[3]);
    return sizes;
}

// Whether the reference tool is there to race against; says so when it is not.
inline bool have_tool(const std::string& name, const char* package)
{
    if (std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s is not installed (Debian: %s)\n", name.c_str(), package);
    return false;
}

// Writes a zip of about `megabytes` MiB in `files` files; false when it cannot be written.
inline bool make_release_zip(const std::string& path, int megabytes, int files)
{
    struct archive* out = archive_write_new();
    archive_write_set_format_zip(out);
    if (archive_write_open_filename(out, path.c_str()) != ARCHIVE_OK) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), archive_error_string(out));
        archive_write_free(out);
        return false;
    }
    std::mt19937_64 random(20240601);
    const std::uint64_t average = static_cast<std::uint64_t>(megabytes) * 1048576 / static_cast<std::uint64_t>(files);
    std::vector<char> data;
    bool ok = true;
    for (int i = 0; i < files && ok; ++i) {
        std::uint64_t size = average / 4 + random() % (average * 3 / 2 + 1);
        data.resize(size);
        if (i % 10 < 7) {
            for (std::uint64_t at = 0; at + 8 <= size; at += 8) {
                std::uint64_t word = random();
                std::memcpy(&data[at], &word, 8);
            }
        } else {
            static const char words[] = "stone river lance armour gate tower field keep wind ";
            for (std::uint64_t at = 0; at < size; ++at)
                data[at] = words[(at * 7 + at / 13 + i) % (sizeof words - 1)];
        }
        char name[96];
        std::snprintf(name, sizeof name, "Game-1.0/data/d%02d/file%05d.pak", i % 50, i);
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(size));
        ok = archive_write_header(out, entry) == ARCHIVE_OK &&
             archive_write_data(out, data.data(), size) == static_cast<la_ssize_t>(size);
        archive_entry_free(entry);
    }
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    return ok;
}

inline std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char byte : text)
        out += byte == '\'' ? std::string("'\\''") : std::string(1, byte);
    return out + "'";
}

} // namespace bench
