/*
 * Keeps two small text records in the write folder: the highest launcher version started there,
 * and a note left by the launcher's own update. Both are read through record_lines and matched by
 * key prefix, and both are written whole through write_file_atomic with any error dropped.
 * note_launcher_version reads the held version, decides what this start reports, then raises the
 * record. read_update_note removes its file after reading it, so a note is seen at most once.
 */
#include "selfupdate/version_records.h"

#include <cstddef>
#include <vector>

#include "net/versions.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace sdlfe::own {

namespace {

const std::string version_key = "version=";
const std::string from_key = "from=";
const std::string to_key = "to=";
const std::string first_home_line = "src=github";

// The record's lines: split at line feeds, one carriage return cut from each end, empties skipped.
std::vector<std::string> record_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        // Past a last line with no line feed, start becomes text.size() + 1, which also ends the
        // loop. For example "a\r\n\r\nb" yields "a" and "b", because the middle line is emptied
        // once its carriage return is cut.
        start = end + 1;
    }
    return lines;
}

bool starts_with(const std::string& line, const std::string& head)
{
    // The size check comes first, so compare never reads past a short line; an empty head would
    // match every line.
    return line.size() >= head.size() && line.compare(0, head.size(), head) == 0;
}

std::string in_folder(const std::string& folder, const char* name) { return folder + "/" + name; }

} // namespace

LauncherStart note_launcher_version(const std::string& write_folder, bool ran_before, bool had_update_note,
                                    const std::string& version, std::string* previous)
{
    std::string held;
    if (previous)
        previous->clear();
    if (write_folder.empty() || version.empty())
        return LauncherStart::nothing_new;

    const std::string path = in_folder(write_folder, launcher_version_file);
    std::string text;
    // A file that does not open leaves held empty, as on a first start; when several lines carry
    // the key, the last one is kept.
    if (read_whole_file(path, text))
        for (const std::string& line : record_lines(text))
            if (starts_with(line, version_key))
                held = line.substr(version_key.size());
    if (previous)
        *previous = held;

    const bool higher = !held.empty() && upgrades::update::compare_tags(held, version) < 0;
    LauncherStart start = LauncherStart::nothing_new;
    // With an update note, the note makes the report, so start stays nothing_new; the record below
    // is still raised.
    if (!had_update_note) {
        if (held.empty())
            start = ran_before ? LauncherStart::nothing_new : LauncherStart::first;
        else if (higher)
            start = LauncherStart::higher;
    }

    // The record only rises: a running version equal to or below the held one leaves it as it is.
    if (held.empty() || higher) {
        const std::string record =
            "# The highest launcher version started here (docs/launcher.md, Counts)\n" + version_key + version + "\n";
        std::string error;
        // A failed write leaves the old record; the next start then reports from that one.
        (void)qxkit::fileops::write_file_atomic(path, record, error);
    }
    return start;
}

void write_update_note(const std::string& write_folder, const UpdateNote& note)
{
    if (write_folder.empty())
        return;
    const std::string record = "# The launcher's own update, reported once by the new launcher (docs/launcher.md, "
                               "Counts)\n" +
                               from_key + note.from + "\n" + to_key + note.to + "\n" +
                               (note.from_first_home ? first_home_line : std::string("src=mirror")) + "\n";
    std::string error;
    (void)qxkit::fileops::write_file_atomic(in_folder(write_folder, update_note_file), record, error);
}

bool read_update_note(const std::string& write_folder, UpdateNote& note)
{
    if (write_folder.empty())
        return false;
    const std::string path = in_folder(write_folder, update_note_file);
    std::string text;
    if (!read_whole_file(path, text))
        return false;
    // Reset only once the file has opened, so a missing note leaves the caller's note untouched,
    // and a key absent from the file reads as empty or false.
    note = UpdateNote{};
    for (const std::string& line : record_lines(text)) {
        if (starts_with(line, from_key))
            note.from = line.substr(from_key.size());
        else if (starts_with(line, to_key))
            note.to = line.substr(to_key.size());
        else if (line == first_home_line)
            note.from_first_home = true;
    }
    // Reported at most once: the note goes whatever it held.
    remove_quietly(path);
    return !note.to.empty();
}

} // namespace sdlfe::own
