// The game entries of a catalog text: one game object with its assets, files and download lists.

#include "catalog/catalog_reader.h"
#include "catalog/catalog_rules.h"
#include "common/json.h"
#include "net/addresses.h"

namespace upgrades::update {
namespace {

using upgrades::json::Value;
using kind = upgrades::json::kind;

// The most entries an original or compact list may hold; a longer list is refused as a whole.
constexpr std::size_t max_sources = 4;

// Maps the state text to its enum value. Any other spelling, including a different letter case,
// fails and leaves state unchanged.
bool read_state(const std::string& text, CatalogGame::State* state)
{
    if (text == "coming_soon")
        *state = CatalogGame::State::coming_soon;
    else if (text == "released")
        *state = CatalogGame::State::released;
    else if (text == "removed")
        *state = CatalogGame::State::removed;
    else
        return false;
    return true;
}

// The three templates go into assets[0..2] in windows, mac, linux order. Each must be present,
// non-empty and hold {tag}. A failure can come after earlier slots were already written.
bool read_assets(const Value& game_value, const std::string& game_context, CatalogGame* game, std::string* error)
{
    const Value* assets = game_value.member("assets");
    FieldReader reader{assets, game_context + " assets", error};
    // A missing or non-object assets member is reported with the game's context, because the
    // assets context would name a part that is not there.
    if (assets == nullptr || assets->type != kind::object) {
        FieldReader{&game_value, game_context, error}.fail("no assets");
        return false;
    }
    const char* names[] = {"windows", "mac", "linux"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!reader.text(names[i], &game->assets[i], true))
            return false;
        if (game->assets[i].find("{tag}") == std::string::npos) {
            return reader.fail(std::string(names[i]) + " has no {tag}");
        }
    }
    return true;
}

// A part that may be left out on its own (files, original, compact): strict mode fails the game
// with it, the lenient mode warns and keeps the game.
bool keep_game_without(FieldReader& reader, const std::string& problem, std::vector<std::string>* warnings)
{
    // Null warnings means strict mode. The lenient message adds the game's context and notes that
    // the game was kept.
    if (warnings == nullptr)
        return reader.fail(problem);
    warnings->push_back(reader.context + ": " + problem + " (left out, the game kept)");
    return true;
}

bool read_source(const Value& entry, std::string_view list_name, std::size_t index, CatalogGame::Original* source,
                 std::string* error)
{
    // The context reads like "its compact[2]", and the error slot here is the caller's problem
    // text, which keep_game_without later prefixes with the game's context.
    FieldReader reader{&entry, "its " + std::string(list_name) + "[" + std::to_string(index) + "]", error};
    if (entry.type != kind::object)
        return reader.fail("not an entry");
    if (!reader.text("url", &source->url, true) || !reader.text("sha256", &source->sha256, true) ||
        !reader.text("name", &source->name, true) || !reader.text("note", &source->note, false)) {
        return false;
    }
    // Only compact entries read game_min, and only when it is present. It must then be a dotted
    // version such as 1.7.0.
    if (list_name == "compact" && entry.member("game_min") != nullptr) {
        if (!reader.text("game_min", &source->game_min, false))
            return false;
        if (!is_dotted_version(source->game_min)) {
            return reader.fail("its game_min " + source->game_min + " is not a dotted version (\"1.7.0\")");
        }
    }
    const Value* size = entry.member("size");
    // The size must be a JSON number whose text is digits only, so 1e6 or 12.0 fail in
    // read_size_text.
    if (size == nullptr || size->type != kind::number || !read_size_text(size->text, &source->size)) {
        return reader.fail("no size in bytes");
    }
    // The address, digest and name checks run after all fields are read, so a missing field is
    // reported before a bad value.
    if (!is_download_address(source->url))
        return reader.fail(source->url + " is not an https:// address");
    if (!is_key_hex(source->sha256))
        return reader.fail("its sha256 is not 64 hex digits");
    if (!is_plain_file_name(source->name))
        return reader.fail("its name " + source->name + " is not a plain file name");
    return true;
}

} // namespace

void read_files(const Value& value, CatalogGame* game, std::string* error)
{
    // This writes into error without checking it first, so callers pass an empty slot. game->files
    // changes only when every template passes.
    if (value.type != kind::object) {
        *error = "files is not an object";
        return;
    }
    const char* names[] = {"windows", "mac", "linux", "windows_setup"};
    std::array<std::string, 4> files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Value* file = value.member(names[i]);
        if (file == nullptr) {
            // windows_setup alone is optional and stays empty when absent; the other three
            // templates must be present.
            if (i == CatalogGame::files_windows_setup)
                continue;
            *error = std::string("files has no ") + names[i];
            return;
        }
        if (file->type != kind::string || !is_file_template(file->text)) {
            *error = std::string("files ") + names[i] + " is not a file name with {version} or {tag}";
            return;
        }
        files[i] = file->text;
    }
    game->files = std::move(files);
}

void read_originals(const Value& value, std::string_view list_name, std::vector<CatalogGame::Original>* out,
                    std::string* error)
{
    // An empty list is refused in the same way as a non-list.
    if (value.type != kind::array || value.items.empty()) {
        *error = "its " + std::string(list_name) + " is not a list of sources";
        return;
    }
    if (value.items.size() > max_sources) {
        *error = "its " + std::string(list_name) + " lists more than " + std::to_string(max_sources);
        return;
    }
    std::vector<CatalogGame::Original> sources;
    // The first bad entry stops the read, and out keeps its earlier contents.
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        CatalogGame::Original source;
        if (!read_source(value.items[i], list_name, i, &source, error))
            return;
        sources.push_back(std::move(source));
    }
    *out = std::move(sources);
}

bool read_game(const Value& value, FieldReader& reader, CatalogGame* game, const TakenKeys& taken,
               std::vector<std::string>* warnings, std::string* error)
{
    if (value.type != kind::object)
        return reader.fail("not an entry");
    // The key is read first so that every later message names the game, as in "games[3] (ewh)".
    if (!reader.text("key", &game->key, true))
        return false;
    reader.context += " (" + game->key + ")";

    std::string state;
    // The && chain stops at the first missing or wrong field, and FieldReader keeps only that
    // first message.
    bool texts = reader.text("family", &game->family, true) && reader.number("order", &game->order) &&
                 reader.text("state", &state, true) && reader.text("name", &game->name, true) &&
                 reader.text("title", &game->title, true) && reader.text("heading", &game->heading, true) &&
                 reader.text("button", &game->button, true) && reader.text("description", &game->description, true) &&
                 reader.text("repo", &game->repo, true) && reader.text("tag_prefix", &game->tag_prefix, true) &&
                 reader.text("program", &game->program, true) && reader.text("badge", &game->badge, true) &&
                 reader.text("heading_badge", &game->heading_badge, false) && reader.text("card", &game->card, false) &&
                 reader.text("min_launcher", &game->min_launcher, true) &&
                 reader.text("badge_sha256", &game->badge_sha256, false) &&
                 reader.text("heading_badge_sha256", &game->heading_badge_sha256, false) &&
                 reader.text("card_sha256", &game->card_sha256, false) && reader.text("section", &game->section, false);
    if (!texts)
        return false;
    if (!read_state(state, &game->state)) {
        return reader.fail("state " + state + " is none of coming_soon, released, removed");
    }
    // In lenient mode the family is not checked here. A duplicate key fails in both modes.
    if (warnings == nullptr && !taken.families.contains(game->family))
        return reader.fail("its family " + game->family + " is not listed");
    if (taken.games.contains(game->key))
        return reader.fail("the key twice");
    if (!read_assets(value, reader.context, game, error))
        return false;

    // Problems with files, original and compact go to a local slot so that keep_game_without can
    // decide: strict mode fails the game, and lenient mode warns and keeps the game without that
    // part.
    if (const Value* files = value.member("files")) {
        std::string problem;
        read_files(*files, game, &problem);
        if (!problem.empty() && !keep_game_without(reader, problem, warnings))
            return false;
    }
    // needs entries are kept as given; nothing here checks that they name listed games.
    if (const Value* needs = value.member("needs")) {
        if (needs->type != kind::array)
            return reader.fail("needs is not a list");
        for (const Value& needed : needs->items) {
            if (needed.type != kind::string || needed.text.empty())
                return reader.fail("needs holds a non-key");
            game->needs.push_back(needed.text);
        }
    }
    if (const Value* panel = value.member("panel_before_release")) {
        if (panel->type != kind::boolean)
            return reader.fail("panel_before_release is not true or false");
        game->panel_before_release = panel->flag;
    }
    for (const char* list_name : {"original", "compact"}) {
        const Value* list = value.member(list_name);
        if (list == nullptr)
            continue;
        std::string problem;
        // The destination list is chosen by name, so one loop serves both lists.
        auto& out = std::string_view(list_name) == "original" ? game->original : game->compact;
        read_originals(*list, list_name, &out, &problem);
        if (!problem.empty() && !keep_game_without(reader, problem, warnings))
            return false;
    }
    return true;
}

} // namespace upgrades::update
