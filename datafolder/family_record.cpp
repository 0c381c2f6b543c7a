/*
 * Keeps a small per-user key=value record of the family folder and picks that folder for new
 * installs. The record lives in the portable copy's user data, or otherwise in "Ironmark" under
 * roaming data. read_family_record parses it with parse_family_record, and write_family_record
 * renders it with family_record_text into a ".part" file that a rename puts in place.
 * choose_family_folder and is_family_folder consult the record and fall back to the per-user
 * default under local data's "Programs/Ironmark". same_place compares paths by file identity or by
 * their normal forms.
 */
#include "datafolder/family_record.h"

#include <ctime>

#include "common/portable_mode.h"
#include "platform/file_ops.h"
#include "platform/known_folders.h"
#include "platform/read_file.h"
#include "platform/whole_file.h"
#include "platform/write_probe.h"

namespace fs = std::filesystem;

namespace sdlfe {

namespace {

std::string today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX form; "YYYY-MM-DD" needs 11 bytes, which fits the 16-byte buffer.
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

} // namespace

std::string trim_blanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    // An empty text, or one of only blanks, trims to the empty string.
    if (first == std::string::npos)
        return std::string();
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string family_record_text(const FamilyRecord& record)
{
    // root is written even when empty; the other keys appear only when set, always in this order.
    std::string text = "root=" + record.root + "\n";
    if (!record.scope.empty())
        text += "scope=" + record.scope + "\n";
    if (!record.by.empty())
        text += "by=" + record.by + "\n";
    if (!record.at.empty())
        text += "at=" + record.at + "\n";
    return text;
}

bool parse_family_record(const std::string& text, FamilyRecord& record)
{
    record = FamilyRecord();
    for (std::string_view rest = text; !rest.empty();) {
        std::string line(qxkit::take_line(rest));
        std::size_t equals = line.find('=');
        // Lines without '=' are skipped. The split is at the first '=', so "root = C:/a=b " yields
        // root "C:/a=b". Unknown keys are ignored, and a repeated key keeps its last value.
        if (line.empty() || equals == std::string::npos)
            continue;
        std::string key = trim_blanks(line.substr(0, equals));
        std::string value = trim_blanks(line.substr(equals + 1));
        if (key == "root")
            record.root = value;
        else if (key == "scope")
            record.scope = value;
        else if (key == "by")
            record.by = value;
        else if (key == "at")
            record.at = value;
    }
    // A record without a root fails even when other keys were read.
    return !record.root.empty();
}

std::string roaming_app_data() { return qxkit::roaming_app_data(); }

std::string family_record_folder()
{
    const PortableMode& portable = portable_mode();
    // A portable copy keeps the record with its own user data, never in the roaming folder.
    if (portable.active)
        return portable.user_data;
    std::string roaming = roaming_app_data();
    if (roaming.empty())
        return std::string();
    return (fs::path(roaming) / "Ironmark").string();
}

std::string family_record_path()
{
    std::string folder = family_record_folder();
    if (folder.empty())
        return std::string();
    return (fs::path(folder) / family_record_name).string();
}

bool read_family_record(FamilyRecord& record)
{
    record = FamilyRecord();
    std::string path = family_record_path();
    std::error_code ec;
    // Only a regular file is read; a folder or a missing path gives false with an empty record.
    if (path.empty() || !fs::is_regular_file(path, ec))
        return false;
    return parse_family_record(read_whole_file(path), record);
}

bool write_family_record(const FamilyRecord& record, std::string& error)
{
    error.clear();
    if (record.root.empty()) {
        error = "no root to record";
        return false;
    }
    std::string path = family_record_path();
    if (path.empty()) {
        error = "this computer names no home folder";
        return false;
    }
    // The caller's record stays unchanged; a missing date is filled with today's date on the copy
    // only.
    FamilyRecord copy = record;
    if (copy.at.empty())
        copy.at = today();
    std::string ignored;
    (void)qxkit::fileops::create_folder(family_record_folder(), ignored);
    std::string part = path + ".part";
    std::string text = family_record_text(copy);
    qxkit::fileops::Writer writer;
    if (!writer.open(part, ignored) || !writer.write(text.data(), text.size(), ignored) ||
        !writer.close(ignored, true)) {
        error = "could not write " + part;
        return false;
    }
    // The record path is replaced only after the whole text has been written and closed. On a
    // failed rename the ".part" file is removed so that none is left behind.
    if (!qxkit::fileops::rename(part, path, ignored)) {
        (void)qxkit::fileops::remove(part, ignored);
        error = "could not write " + path;
        return false;
    }
    return true;
}

std::string default_family_folder(bool every_user)
{
    if (every_user) {
        std::string programs = qxkit::program_files();
        return programs.empty() ? std::string() : (fs::path(programs) / "Ironmark").string();
    }
    std::string local = qxkit::local_app_data();
    return local.empty() ? std::string() : (fs::path(local) / "Programs" / "Ironmark").string();
}

std::string choose_family_folder(std::string& note)
{
    note.clear();
    FamilyRecord record;
    bool recorded = read_family_record(record);
    // A recorded root is used only when this user can make or write it. Otherwise the per-user
    // default is used, never the every-user one, and note is set only when a record was passed
    // over.
    if (recorded && qxkit::can_make_or_write(record.root))
        return record.root;
    if (recorded)
        note = "the recorded family folder " + record.root + " can't be made or written by this user";
    std::string folder = default_family_folder(false);
    if (!note.empty())
        note += ": the default " + folder + " is used";
    return folder;
}

bool is_family_folder(const std::string& folder)
{
    fs::path parent = fs::path(folder).parent_path();
    // A name with no parent part, such as "Game", is never in the family folder.
    if (parent.empty())
        return false;
    // Three tests run in turn: a parent named "Ironmark", then the recorded root, then the
    // per-user default. For example, "C:/Games/Ironmark/Foo" passes on the name alone.
    if (parent.filename() == "Ironmark")
        return true;
    FamilyRecord record;
    if (read_family_record(record) && same_place(parent, record.root))
        return true;
    return same_place(parent, default_family_folder(false));
}

bool same_place(const fs::path& a, const fs::path& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec_a, ec_b;
    // When both paths exist, identity decides, so a link and its target match, and an error from
    // equivalent counts as different. An error while looking for either path counts as that path
    // not existing.
    if (fs::exists(a, ec_a) && fs::exists(b, ec_b)) {
        std::error_code ec;
        bool same = fs::equivalent(a, b, ec);
        return !ec && same;
    }
    // Otherwise the comparison is textual after normalising, so "a/b/../c" equals "a/c", but links
    // are not followed.
    return a.lexically_normal() == b.lexically_normal();
}

} // namespace sdlfe
