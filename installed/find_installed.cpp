#include "installed/find_installed.h"

#include <algorithm>
#include <filesystem>

#include "common/ascii.h"
#include "common/portable_mode.h"
#include "common/split_text.h"
#include "datafolder/family_record.h"
#include "games/program_file.h"
#include "games/status_query.h"
#include "installed/setup_places.h"
#include "kit/folder_paths.h"
#include "kit/record_names.h"
#include "net/versions.h"
#include "platform/whole_file.h"

namespace sdlfe::games {

namespace fs = std::filesystem;

namespace {

// The system's own read of an uninstall key here takes a value of up to 2048 bytes.
constexpr std::size_t location_buffer_bytes = 2048;

void add_from_record(std::vector<FoundCopy>& list, upgrades::update::Game game, const std::string& record_folder)
{
    const std::string text = read_whole_file(fs::path(record_folder) / program_record_file);
    const std::string program = read_program_record(text, "program");
    const std::string key = read_program_record(text, "game");
    if (key != upgrades::update::game_names(game).key || program.empty())
        return;
    // A recorded AppImage carries its stamp inside its packed image, so only its answer tells.
    const AskStatus ask = lower_ascii(program).ends_with(".appimage") ? AskStatus::yes : AskStatus::no;
    add_found_copy(list, game, program, "its record", ask);
}

std::vector<std::string> family_candidates()
{
    std::vector<std::string> candidates;
    const PortableMode& portable = portable_mode();
    if (portable.active)
        candidates.push_back(qxkit::path_text_or(fs::path(portable.user_data).parent_path(), ""));
    FamilyRecord record;
    if (read_family_record(record))
        candidates.push_back(record.root);
    candidates.push_back(default_family_folder(false));
    candidates.push_back(default_family_folder(true));
    return candidates;
}

void add_from_family(std::vector<FoundCopy>& list, upgrades::update::Game game)
{
    const upgrades::update::GameNames& names = upgrades::update::game_names(game);
    const std::string marker = std::string("game=") + names.key + "\n";
    // Games without a program identity carry no stamp of their own to tell their version.
    const AskStatus ask = program_id(game).empty() ? AskStatus::yes : AskStatus::no;
    for (const std::string& candidate : family_candidates()) {
        if (candidate.empty())
            continue;
        const fs::path folder = fs::path(candidate) / names.name;
        const std::string text = read_whole_file(folder / qxkit::game_folder_record_file);
        if (text.find(marker) == std::string::npos)
            continue;
        const std::string program = program_path(qxkit::path_text_or(folder, ""), game);
        if (!program.empty())
            add_found_copy(list, game, program, "the family folder", ask);
    }
}

void add_from_setup(std::vector<FoundCopy>& list, upgrades::update::Game game)
{
    const std::string app_id = setup_app_id(game);
    if (app_id.empty() || portable_mode().active)
        return;
    // The system keeps a 64-bit and a 32-bit view of each root; the stand-in on systems without a
    // registry has one, so each root is read once and the de-duplication does the rest.
    for (qxkit::registry::Root root : {qxkit::registry::Root::local_machine, qxkit::registry::Root::current_user}) {
        std::optional<std::string> location =
            setup_install_location(root, app_id, location_buffer_bytes, TextUnits::utf8);
        if (!location)
            continue;
        // A location without the program gives an empty path, which has no version and is refused.
        add_found_copy(list, game, program_path(*location, game), "its Setup", AskStatus::no);
    }
}

} // namespace

std::string read_program_record(const std::string& text, const std::string& key)
{
    const std::string head = key + "=";
    for (const std::string_view line : split_at(text, '\n'))
        if (line.starts_with(head))
            return std::string(line.substr(head.size()));
    return {};
}

void add_found_copy(std::vector<FoundCopy>& list, upgrades::update::Game game, const std::string& program,
                    const std::string& how_found, AskStatus ask)
{
    if (std::any_of(list.begin(), list.end(), [&](const FoundCopy& copy) { return copy.program == program; }))
        return;
    if (qxkit::in_game_folder(program))
        return;
    const std::string version = program_version(program, game, ask);
    const std::string prefix = upgrades::update::game_names(game).tag_prefix;
    if (!upgrades::update::is_game_tag(game, version) && !upgrades::update::is_game_tag(game, prefix + version))
        return;
    list.push_back({program, version, how_found});
}

std::vector<FoundCopy> find_installed(upgrades::update::Game game, const std::string& record_folder, LookWider wider)
{
    std::vector<FoundCopy> list;
    if (!record_folder.empty())
        add_from_record(list, game, record_folder);
    if (wider == LookWider::yes) {
        add_from_family(list, game);
        add_from_setup(list, game);
    }
    std::stable_sort(list.begin(), list.end(), [](const FoundCopy& a, const FoundCopy& b) {
        return upgrades::update::compare_tags(a.version, b.version) > 0;
    });
    return list;
}

} // namespace sdlfe::games
