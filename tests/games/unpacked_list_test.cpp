// The file list of a new copy is made from digests taken while the unpack wrote each file. It must
// be byte for byte the list that a separate pass over the unpacked folder writes, and the unpacked
// files must hold exactly the archive's bytes, whatever the pieces the data was written in.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "games/staging.h"
#include "kit/file_list.h"
#include "support/archive_maker.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using fl3test::ArchiveEntry;
using fl3test::ArchiveFormat;
using fl3test::file_entry;
using fl3test::folder_entry;

namespace {

std::string bytes_of(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string sum_of(const std::string& bytes) { return sdlfe::sha256_hex(bytes.data(), bytes.size()); }

// The list as the install writes it: the staging folder's mark is left out at any depth.
std::string list_of(const fs::path& folder, const qxkit::KnownDigests* known)
{
    std::string error;
    EXPECT_TRUE(qxkit::write_manifest(folder.string(), {{".rebuild-staging", ""}}, {}, &error, nullptr, known))
        << error;
    std::string text = fl3test::read_file(folder / "rebuild-files.sha256");
    fs::remove(folder / "rebuild-files.sha256");
    return text;
}

} // namespace

TEST(UnpackedList, equals_a_separate_pass_and_the_files_equal_the_archive)
{
    const std::string big = bytes_of(3 * 1048576 + 5, 1);
    const std::vector<ArchiveEntry> release = {
        folder_entry("Game-1.0/"),
        file_entry("Game-1.0/Ferro3.exe", "FL3-PROGRAM", 0755),
        file_entry("Game-1.0/data/empty.pak", ""),
        file_entry("Game-1.0/data/one-piece.pak", bytes_of(65536, 2)),
        file_entry("Game-1.0/data/one-piece-and-a-byte.pak", bytes_of(65537, 3)),
        file_entry("Game-1.0/data/big.pak", big),
        file_entry("Game-1.0/data//doubled-slash.pak", "d"),
        file_entry("Game-1.0/Sub/.REBUILD-STAGING", "left out by name"),
        file_entry("Game-1.0/rebuild-files.sha256.part", "never listed"),
        file_entry("Game-1.0/portable.txt", "removed before the list is written"),
    };
    std::vector<ArchiveEntry> replaced = release;
    replaced.push_back(file_entry("Game-1.0/data/big.pak", "a second entry of the same name wins"));
    std::vector<ArchiveEntry> aliased = release;
    aliased.push_back(file_entry("Game-1.0/data//empty.pak", "the same file under another spelling"));

    struct Row {
        const char* label;
        std::vector<ArchiveEntry> entries;
        ArchiveFormat format;
        bool digests_kept; // false: an entry replaced a file, so every file is read for the list
    };
    const Row rows[] = {
        {"deflated", release, ArchiveFormat::zip, true},
        {"stored", release, ArchiveFormat::zip_stored, true},
        {"a name given twice", replaced, ArchiveFormat::zip, false},
        {"one file under two spellings", aliased, ArchiveFormat::zip, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::TempDir dir;
        const std::string zip = (dir / "Game-1.0-win64.zip").string();
        fl3test::make_archive(zip, row.entries, row.format);
        const fs::path staging = dir / "games/.incoming";
        qxkit::KnownDigests unpacked{{"stale", "from an earlier call"}};
        std::string error;
        ASSERT_TRUE(sdlfe::games::unpack_zip(zip, staging, {}, error, &unpacked)) << error;

        // The tree holds the archive's files with the last entry's bytes, and nothing else but the mark.
        std::set<std::string> expected_tree = {".rebuild-staging"};
        std::map<std::string, std::string> content;
        for (const ArchiveEntry& entry : row.entries) {
            std::string name =
                fs::path(entry.name.substr(std::string("Game-1.0/").size())).lexically_normal().generic_string();
            if (name.empty() || name.back() == '/')
                continue;
            content[name] = entry.data;
            for (std::size_t cut = name.find('/'); cut != std::string::npos; cut = name.find('/', cut + 1))
                expected_tree.insert(name.substr(0, cut + 1));
            expected_tree.insert(name);
        }
        EXPECT_EQ(fl3test::tree_of(staging), expected_tree);
        for (const auto& [name, data] : content)
            EXPECT_EQ(fl3test::read_file(staging / name), data) << name;

        if (row.digests_kept) {
            EXPECT_EQ(unpacked.size(), content.size());
            for (const auto& [name, data] : content)
                EXPECT_EQ(unpacked[name], sum_of(data)) << name;
        } else {
            EXPECT_TRUE(unpacked.empty());
        }

        // A later step of the install removes a file; the list follows the folder, not the digests.
        fs::remove(staging / "portable.txt");
        const std::string from_unpack = list_of(staging, &unpacked);
        const std::string separate_pass = list_of(staging, nullptr);
        EXPECT_EQ(from_unpack, separate_pass);
        EXPECT_EQ(from_unpack.find("portable.txt"), std::string::npos);
        EXPECT_NE(from_unpack.find(sum_of(content["data/big.pak"]) + "  data/big.pak\n"), std::string::npos);
    }
}
