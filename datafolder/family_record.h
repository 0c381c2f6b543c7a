// The family folder record "ironmark-root.txt": the one folder under which the family's games are
// installed side by side, written down once per user so that every later run finds it again.
// Also the test whether this user can make or write a folder.
#pragma once

#include <filesystem>
#include <string>

namespace sdlfe {

inline constexpr const char* family_record_name = "ironmark-root.txt";

struct FamilyRecord {
    std::string root;  // the family folder
    std::string scope; // whose it is; the launcher writes "user"
    std::string by;    // what wrote it; the launcher writes "launcher"
    std::string at;    // the local date it was written, "%Y-%m-%d"
};

// Reads the record; false (and an empty record) when there is none or it names no root.
bool read_family_record(FamilyRecord& record);
// Writes the record whole through a ".part" file and a rename; false with the reason.
[[nodiscard]] bool write_family_record(const FamilyRecord& record, std::string& error);

std::string family_record_text(const FamilyRecord& record);
bool parse_family_record(const std::string& text, FamilyRecord& record);

// The folder of the record: the portable copy's "user-data", else roaming data joined with
// "Ironmark"; empty when there is none. The record's own path is empty then too.
std::string family_record_folder();
std::string family_record_path();

std::string roaming_app_data();

// The default family folder for every user, or for this user; empty when the system names none.
std::string default_family_folder(bool every_user);

// The family folder for an install by this user; `note` says why a recorded root was passed over.
std::string choose_family_folder(std::string& note);

// Whether the folder lies directly in the family folder.
bool is_family_folder(const std::string& folder);

// Whether two paths name the same place: by identity when both exist, else by their normal forms.
bool same_place(const std::filesystem::path& a, const std::filesystem::path& b);

std::string trim_blanks(const std::string& text);

} // namespace sdlfe
