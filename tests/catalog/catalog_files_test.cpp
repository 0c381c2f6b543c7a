/*
 * Tests that write_catalog_file replaces a file whole through a ".part" file and a rename, by
 * making each file step fail with ENOSPC through the fileops hook, and that key lists read from
 * keys.txt lines are written back in one form.
 */
#include "catalog/catalog_files.h"

#include <gtest/gtest.h>

#include "catalog/key_list.h"
#include "platform/file_ops.h"
#include "support/temp_dir.h"

namespace {

using namespace fl3test;
using qxkit::fileops::Op;

TEST(CatalogFiles, a_file_is_replaced_whole_or_not_at_all)
{
    struct Row {
        const char* label;
        Op failing;
        std::string error_start;
    } rows[] = {
        {"the part cannot be made", Op::write, "Could not write "},
        {"a short write", Op::write_data, "Could not write "},
        {"the rename fails", Op::rename, "Could not put "},
    };
    for (const Row& row : rows) {
        TempDir dir;
        std::string path = dir.str() + "/games.json";
        write_file(path, "old");
        // The hook makes the row's operation fail with ENOSPC; it is cleared before the file
        // checks so those reads run normally.
        qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(row.failing, 1, ENOSPC));
        std::string error;
        EXPECT_FALSE(sdlfe::write_catalog_file(path, "new", error)) << row.label;
        qxkit::fileops::set_hook({});
        EXPECT_EQ(error.rfind(row.error_start, 0), 0u) << row.label << ": " << error;
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << row.label << ": " << error;
        // After any failure the old text stays and no .part file is left.
        EXPECT_EQ(read_file(path), "old") << row.label;
        EXPECT_FALSE(std::filesystem::exists(path + ".part")) << row.label;
    }
    TempDir dir;
    std::string error;
    // Bytes with a NUL and CRLF are written unchanged, so the writer does no text conversion.
    ASSERT_TRUE(sdlfe::write_catalog_file(dir.str() + "/a.png", std::string("\0x\r\n", 4), error)) << error;
    EXPECT_EQ(read_file(dir / "a.png"), std::string("\0x\r\n", 4));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png.part"));
}

TEST(KeyList, reads_and_writes_the_keys_txt_lines)
{
    std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
    // Blank and space-only lines are skipped; "revoked " lines go to the revoked list, others to
    // next, and trailing spaces, tabs and CRs are trimmed.
    sdlfe::KeyList keys = sdlfe::read_key_list(a + " \r\n\n  \nrevoked " + b + "\t\r\n" + c);
    EXPECT_EQ(keys.next, (std::vector<std::string>{a, c}));
    EXPECT_EQ(keys.revoked, std::vector<std::string>{b});
    EXPECT_EQ(sdlfe::key_list_text(keys), a + "\n" + c + "\nrevoked " + b + "\n");
    // A lone "revoked" with no key after it is read as a next key.
    EXPECT_TRUE(sdlfe::read_key_list("revoked").next == std::vector<std::string>{"revoked"});
}

} // namespace
