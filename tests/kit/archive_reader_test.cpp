/*
 * Exercises ArchiveReader, which opens an archive file, steps through entries with next and hands
 * out the current entry's bytes through read into a buffer or read_block by pointer, with error
 * holding the failure text. The helpers collect every entry or every byte of one entry, and
 * archives are built with support helpers or with libarchive directly, as zip, tar, tar.gz, tar.xz
 * and sparse pax. The tests check entry classification and names, equal bytes from both read
 * paths, failures on missing, empty, damaged and non-archive files, and a byte counter that grows
 * as entries are passed.
 */
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <vector>

#include "kit/archive_reader.h"
#include "support/archive_maker.h"
#include "support/temp_dir.h"

using fl3test::ArchiveEntry;
using fl3test::ArchiveFormat;
using qxkit::ArchiveReader;

namespace {

// On an open failure it returns nothing; either way it copies reader.error out, so a failure that
// ends the loop early still shows. Callers reuse one error string, overwritten on each call that
// passes it.
std::vector<ArchiveReader::Entry> entries_of(const std::string& path, std::string* error = nullptr)
{
    std::vector<ArchiveReader::Entry> found;
    ArchiveReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.error;
        return found;
    }
    ArchiveReader::Entry entry;
    while (reader.next(&entry))
        found.push_back(entry);
    if (error)
        *error = reader.error;
    return found;
}

// The 7-byte buffer forces many calls and, for most sizes, a short last one; 0 ends the loop, and
// a negative read turns the result into "<failed>" so a failure shows as a mismatch.
std::string data_of(ArchiveReader& reader)
{
    std::string data;
    char buffer[7];
    std::int64_t got = 0;
    while ((got = reader.read(buffer, sizeof buffer)) > 0)
        data.append(buffer, static_cast<std::size_t>(got));
    return got < 0 ? "<failed>" : data;
}

} // namespace

TEST(ArchiveReader, classifies_entries_and_keeps_their_names)
{
    fl3test::TempDir dir;
    const std::string zip = (dir / "a.zip").string();
    // A folder, an executable, a name with backslashes, one climbing out with .., and a symbolic
    // link to an absolute path.
    fl3test::make_archive(zip, {
                                   fl3test::folder_entry("Game/"),
                                   fl3test::file_entry("Game/bin/run", "#!", 0755),
                                   fl3test::file_entry("Game\\win\\x.dat", "x"),
                                   fl3test::file_entry("../up.txt", "u"),
                                   fl3test::link_entry("Game/link", "/etc/passwd"),
                               });
    std::string error;
    auto found = entries_of(zip, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].path, "Game/");
    EXPECT_TRUE(found[0].folder);
    EXPECT_FALSE(found[0].special);
    EXPECT_EQ(found[1].path, "Game/bin/run");
    EXPECT_FALSE(found[1].folder);
    EXPECT_FALSE(found[1].special);
    EXPECT_EQ(found[1].size, 2);
    EXPECT_EQ(found[1].mode, 0755u);
    // Backslashes in the stored name come back as slashes.
    EXPECT_EQ(found[2].path, "Game/win/x.dat");
    // A .. name comes back unchanged.
    EXPECT_EQ(found[3].path, "../up.txt");
    EXPECT_EQ(found[4].path, "Game/link");
    // A link is marked special; its target is not checked here.
    EXPECT_TRUE(found[4].special);
}

TEST(ArchiveReader, reads_other_formats_and_filters)
{
    fl3test::TempDir dir;
    const ArchiveFormat formats[] = {ArchiveFormat::zip_stored, ArchiveFormat::tar, ArchiveFormat::tar_gz,
                                     ArchiveFormat::tar_xz};
    for (ArchiveFormat format : formats) {
        SCOPED_TRACE(static_cast<int>(format));
        // Every format writes to the same path, replacing the previous archive.
        const std::string path = (dir / "a.archive").string();
        fl3test::make_archive(path, {fl3test::file_entry("one", "first file"), fl3test::file_entry("two", "second")},
                              format);
        ArchiveReader reader;
        ASSERT_TRUE(reader.open(path)) << reader.error;
        ArchiveReader::Entry entry;
        ASSERT_TRUE(reader.next(&entry));
        // Data is read after each next; the entries come back in written order, then next returns
        // false with no error.
        EXPECT_EQ(data_of(reader), "first file");
        ASSERT_TRUE(reader.next(&entry));
        EXPECT_EQ(entry.path, "two");
        EXPECT_EQ(data_of(reader), "second");
        EXPECT_FALSE(reader.next(&entry));
        EXPECT_EQ(reader.error, "");
    }
}

// A pax tar whose one entry is sparse: `size` bytes of which only the listed pieces are stored.
void write_sparse_tar(const std::string& path, std::int64_t size,
                      const std::vector<std::pair<std::int64_t, std::string>>& pieces)
{
    // The pax format can record sparse regions: each piece is registered as an (offset, length)
    // region before the header, then only the pieces' bytes are written in the same order, so a
    // reader must supply the gaps.
    struct archive* out = archive_write_new();
    archive_write_set_format_pax(out);
    ASSERT_EQ(archive_write_open_filename(out, path.c_str()), ARCHIVE_OK);
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "sparse.bin");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, size);
    for (const auto& [offset, bytes] : pieces)
        archive_entry_sparse_add_entry(entry, offset, static_cast<la_int64_t>(bytes.size()));
    ASSERT_EQ(archive_write_header(out, entry), ARCHIVE_OK) << archive_error_string(out);
    for (const auto& [offset, bytes] : pieces)
        ASSERT_EQ(archive_write_data(out, bytes.data(), bytes.size()), static_cast<la_ssize_t>(bytes.size()));
    archive_entry_free(entry);
    archive_write_close(out);
    archive_write_free(out);
}

TEST(ArchiveReader, blocks_give_the_same_bytes_as_reads)
{
    fl3test::TempDir dir;
    // Filled from a pattern of the index so that a misplaced or repeated chunk changes the bytes.
    std::string large(700000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The empty entry comes first, so read_block must report 0 at once and next must still find
    // the entries after it.
    const std::vector<ArchiveEntry> entries = {fl3test::file_entry("empty", ""), fl3test::file_entry("large", large),
                                               fl3test::file_entry("small", "s")};
    struct Row {
        const char* label;
        std::string path;
    };
    std::vector<Row> rows;
    for (auto [label, format] :
         {std::pair{"zip", ArchiveFormat::zip}, std::pair{"stored zip", ArchiveFormat::zip_stored},
          std::pair{"tar.gz", ArchiveFormat::tar_gz}}) {
        // Deflated zip, stored zip and tar.gz each get their own file with the same three entries.
        rows.push_back({label, (dir / (std::string(label) + ".archive")).string()});
        fl3test::make_archive(rows.back().path, entries, format);
    }
    // Gaps before, between and after the stored pieces, one of them longer than a piece of zeros.
    rows.push_back({"sparse tar", (dir / "sparse.tar").string()});
    // 300000 bytes with 4096 stored at 70000 and 512 at 270000, leaving gaps of 70000, 195904 and
    // 29488 bytes.
    write_sparse_tar(rows.back().path, 300000, {{70000, std::string(4096, 'x')}, {270000, std::string(512, 'y')}});

    // Two readers walk one archive in step, one by read and one by read_block; every entry must
    // give the same bytes both ways, and both must run out of entries together.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ArchiveReader by_read;
        ArchiveReader by_block;
        ASSERT_TRUE(by_read.open(row.path)) << by_read.error;
        ASSERT_TRUE(by_block.open(row.path)) << by_block.error;
        ArchiveReader::Entry entry;
        int count = 0;
        while (by_read.next(&entry)) {
            ASSERT_TRUE(by_block.next(&entry)) << by_block.error;
            std::string blocks;
            const void* block = nullptr;
            std::int64_t got = 0;
            while ((got = by_block.read_block(&block)) > 0)
                blocks.append(static_cast<const char*>(block), static_cast<std::size_t>(got));
            // read_block ends an entry with 0; -1 marks a failure, as the damaged archive below
            // shows.
            EXPECT_EQ(got, 0) << by_block.error;
            const std::string read = data_of(by_read);
            EXPECT_EQ(blocks.size(), read.size()) << entry.path;
            // EXPECT_TRUE rather than EXPECT_EQ keeps a mismatch from printing both strings, up to
            // 700000 bytes each.
            EXPECT_TRUE(blocks == read) << entry.path;
            ++count;
        }
        EXPECT_EQ(by_read.error, "");
        EXPECT_FALSE(by_block.next(&entry));
        // Without this, an archive read as having no entries would pass every check above.
        EXPECT_GT(count, 0);
    }
}

TEST(ArchiveReader, marks_links_and_devices_special)
{
    fl3test::TempDir dir;
    const std::string tar = (dir / "a.tar").string();
    // A file, a hard link, a device node, a symbolic link and a folder; only the plain file and
    // the folder are not special.
    fl3test::make_archive(tar,
                          {
                              fl3test::file_entry("plain", "p"),
                              {"hard", "plain", ArchiveEntry::Kind::hardlink, 0644},
                              {"dev", "", ArchiveEntry::Kind::device, 0644},
                              fl3test::link_entry("soft", "plain"),
                              fl3test::folder_entry("dir/"),
                          },
                          ArchiveFormat::tar);
    auto found = entries_of(tar);
    ASSERT_EQ(found.size(), 5u);
    const bool special[] = {false, true, true, true, false};
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].path);
        EXPECT_EQ(found[i].special, special[i]);
    }
    EXPECT_TRUE(found[4].folder);
}

TEST(ArchiveReader, reports_missing_empty_and_damaged_archives)
{
    fl3test::TempDir dir;
    std::string error;
    // A missing file fails at open and leaves a message.
    EXPECT_TRUE(entries_of((dir / "missing.zip").string(), &error).empty());
    EXPECT_FALSE(error.empty());

    const std::string empty = (dir / "empty.zip").string();
    // No entries and no error: an empty archive is not a failure, unlike the cases around it.
    fl3test::make_archive(empty, {});
    EXPECT_TRUE(entries_of(empty, &error).empty());
    EXPECT_EQ(error, "") << "an archive without entries is no failure";

    // Damage the compressed data of the one entry: the header reads, the data does not.
    const std::string damaged = (dir / "damaged.zip").string();
    // 4000 letters from an index pattern, enough that the entry's data reaches past the bytes
    // damaged below.
    std::string data(4000, 'a');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + (i * 7919) % 26);
    fl3test::make_archive(damaged, {fl3test::file_entry("x", data)});
    std::string bytes = fl3test::read_file(damaged);
    // XOR with a nonzero value changes every byte from 60 to 199.
    for (std::size_t i = 60; i < 200; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    fl3test::write_file(damaged, bytes);
    // Both read paths must end in -1 with error set, not return 0 as if the entry were complete.
    for (bool in_blocks : {false, true}) {
        SCOPED_TRACE(in_blocks ? "read_block" : "read");
        ArchiveReader reader;
        ASSERT_TRUE(reader.open(damaged)) << reader.error;
        ArchiveReader::Entry entry;
        ASSERT_TRUE(reader.next(&entry)) << reader.error;
        char buffer[65536];
        const void* block = nullptr;
        std::int64_t got = 0;
        while ((got = in_blocks ? reader.read_block(&block) : reader.read(buffer, sizeof buffer)) > 0) {}
        EXPECT_EQ(got, -1);
        EXPECT_FALSE(reader.error.empty());
    }

    // Plain text under a .zip name gives no entries and an error.
    fl3test::write_file(dir / "text.zip", "this is not an archive at all");
    EXPECT_TRUE(entries_of((dir / "text.zip").string(), &error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(ArchiveReader, reads_nothing_before_an_entry_and_counts_bytes_as_it_goes)
{
    // A reader never opened returns -1 from read without setting error and has counted nothing.
    ArchiveReader unopened;
    char buffer[16];
    EXPECT_EQ(unopened.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(unopened.error, "");
    EXPECT_EQ(unopened.bytes_read(), 0);

    fl3test::TempDir dir;
    const std::string zip = (dir / "a.zip").string();
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back(
            fl3test::file_entry("f" + std::to_string(i), std::string(20000, static_cast<char>('a' + i % 26))));
    // Stored, so each entry's 20000 bytes appear uncompressed in the file.
    fl3test::make_archive(zip, entries, ArchiveFormat::zip_stored);
    ArchiveReader reader;
    ASSERT_TRUE(reader.open(zip));
    EXPECT_EQ(reader.read(buffer, sizeof buffer), -1) << "no entry yet";
    ArchiveReader::Entry entry;
    std::int64_t last = 0;
    // Entries are passed without reading their data; bytes_read must still never fall.
    while (reader.next(&entry)) {
        EXPECT_GE(reader.bytes_read(), last);
        last = reader.bytes_read();
    }
    // 39 entries of 20000 bytes each come before the last one: 780000 bytes.
    EXPECT_GT(last, 39 * 20000) << "the stored data of the entries before the last was passed";
}
