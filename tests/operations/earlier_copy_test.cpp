#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "operations/earlier_copy.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using fl3test::TempDir;
using fl3test::write_file;

// The write folder's "install" (the launcher's own earlier game-files folder) goes once the copy in
// use moves elsewhere; a new folder inside it or around it would go with it, so it stays then.
TEST(EarlierCopy, goes_only_when_nothing_in_use_lies_in_it)
{
    struct Row {
        const char* label;
        const char* old_folder; // relative to the test folder; "" none
        const char* new_folder;
        bool marker;
        bool removed;
    };
    const Row rows[] = {
        {"moved elsewhere", "write/install", "games/fl3", true, true},
        {"an alias of the same folder", "write/./install", "games/fl3", true, true},
        {"the same folder again", "write/install", "write/install", true, false},
        {"the new folder lies inside it", "write/install", "write/install/Ferrolance 3", true, false},
        {"the new folder holds it", "write/install", "write", true, false},
        {"no marker", "write/install", "games/fl3", false, false},
        {"the old copy was elsewhere", "games/old", "games/fl3", true, false},
        {"no old copy", "", "games/fl3", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        TempDir dir;
        const fs::path made = dir / "write/install";
        write_file(made / "orig.dat", "original");
        if (row.marker)
            write_file(made / "fl3-install.txt", "made by the launcher\n");
        fs::create_directories(dir / "games/fl3");
        fs::create_directories(dir / "games/old");
        const std::string old = *row.old_folder ? (dir / row.old_folder).string() : "";
        EXPECT_EQ(sdlfe::remove_earlier_copy(made.string(), old, (dir / row.new_folder).string()), row.removed);
        EXPECT_EQ(fs::exists(made), !row.removed);
    }
}
