// The record "rebuild-game.txt" of a launcher-installed copy: its text, written whole into the
// staged copy, and its reader. Used by the installers, the swap, the recovery and the removal.
#pragma once

#include <string>

namespace sdlfe::games {

struct InstallRecord {
    std::string game;   // the game's key; empty means there is no record
    std::string tag;    // the version installed, as its installer knew it
    std::string file;   // the zip file that was installed
    std::string sha256; // that zip's SHA-256, 64 lower-case hexadecimal digits
    std::string from;   // "github" for a release home, "file" for a zip the player picked
};

// The record's six lines, each ended by one line feed.
std::string install_record_text(const InstallRecord& record);

// Fills the record from a file's text; true when a non-empty `game` was read.
bool read_install_record(const std::string& text, InstallRecord& record);

} // namespace sdlfe::games
