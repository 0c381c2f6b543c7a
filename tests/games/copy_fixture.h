// Small game copies for the tests of the game-folder code: an installed copy and a newer one of the
// game fl3 (program "fl3.exe") that share some names and differ in others, each with its record
// and file list, and the player's own files a game folder keeps beside them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "catalog/run_games.h"
#include "common/sha256.h"
#include "games/install_record.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/folder_tree.h"

namespace fl3test {

inline constexpr upgrades::update::Game fl3 = upgrades::update::Game::fl3;

// The files of a copy ("file:" contents) plus its record and, when asked, its file list.
inline FolderTree game_copy(const FolderTree& files, const std::string& tag, bool with_list = true)
{
    FolderTree tree = files;
    sdlfe::games::InstallRecord record{"fl3", tag, "fl3-" + tag + "-win64.zip", std::string(64, 'a'), "github"};
    tree["rebuild-game.txt"] = "file:" + sdlfe::games::install_record_text(record);
    if (with_list) {
        std::string list;
        for (const auto& [path, what] : files) {
            if (what.starts_with("file:")) {
                std::string bytes = what.substr(5);
                list += sdlfe::sha256_hex(bytes.data(), bytes.size()) + "  " + path + "\n";
            }
        }
        tree["rebuild-files.sha256"] = "file:" + list;
    }
    return tree;
}

// The installed release: fl3.exe, data/{a,b}.pak and old-only.txt.
inline FolderTree old_copy(bool with_list = true)
{
    return game_copy({{"fl3.exe", "file:program 1"},
                      {"data", "folder"},
                      {"data/a.pak", "file:a 1"},
                      {"data/b.pak", "file:b 1"},
                      {"old-only.txt", "file:old"}},
                     "v1.0.0", with_list);
}

// The newer release: fl3.exe, data/{a,c}.pak and new-only.txt.
inline FolderTree new_copy(bool with_list = true)
{
    return game_copy({{"fl3.exe", "file:program 2"},
                      {"data", "folder"},
                      {"data/a.pak", "file:a 2"},
                      {"data/c.pak", "file:c 2"},
                      {"new-only.txt", "file:new"}},
                     "v2.0.0", with_list);
}

// What a game folder keeps for the player: its data, the original game files, a kit note and a
// folder of saves that no file list names.
inline FolderTree player_files()
{
    return {{"user-data", "folder"},
            {"user-data/save.dat", "file:my save"},
            {"install", "folder"},
            {"install/orig.dat", "file:original"},
            {"qxkit-notes.txt", "file:note"},
            {"saves", "folder"},
            {"saves/slot1", "file:slot one"}};
}

inline FolderTree game_folder_records()
{
    return {{"rebuild-game-folder.txt", "file:# A game's folder\ngame=fl3\n"}, {"rebuild-games.txt", "file:# games\n"}};
}

// The tree with an entry for every folder its paths pass through, as `folder_tree` reports it.
inline FolderTree with_folders(FolderTree tree)
{
    FolderTree parents;
    for (const auto& entry : tree) {
        for (std::size_t slash = entry.first.find('/'); slash != std::string::npos;
             slash = entry.first.find('/', slash + 1))
            parents[entry.first.substr(0, slash)] = "folder";
    }
    tree.insert(parents.begin(), parents.end());
    return tree;
}

// Several trees as one.
inline FolderTree joined(std::initializer_list<FolderTree> trees)
{
    FolderTree all;
    for (const FolderTree& tree : trees)
        all.insert(tree.begin(), tree.end());
    return with_folders(all);
}

// The same tree under a sub-folder.
inline FolderTree under(const std::string& folder, const FolderTree& tree)
{
    FolderTree moved{{folder, "folder"}};
    for (const auto& [path, what] : tree)
        moved[folder + "/" + path] = what;
    return with_folders(moved);
}

// A staged copy: the tree plus the staging marker.
inline FolderTree staged(const FolderTree& tree)
{
    FolderTree marked = tree;
    marked[".rebuild-staging"] = "file:being installed by the launcher\n";
    return marked;
}

} // namespace fl3test
