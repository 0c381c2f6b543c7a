/*
 * Turns a catalog JSON text into a Catalog. read_catalog checks the format number, then reads the
 * revision, the required families and games lists, and the optional homes, key lists and counts.
 * Given a warnings list, a broken optional part or entry is left out and noted, and reading goes
 * on. Without one, the first problem fails the read, and every needed game must also be listed.
 * Families are read before games, so read_game gets their keys through taken.
 */
#include "catalog/catalog_reader.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "catalog/catalog_rules.h"
#include "catalog/sort_by_order.h"
#include "common/ascii.h"
#include "common/json.h"
#include "net/addresses.h"

namespace upgrades::update {
namespace {

using upgrades::json::Value;
using kind = upgrades::json::kind;

// Only format 1 is read: 0 or less is not a version, and 2 or more is a newer format.
constexpr std::int32_t format_read = 1;
constexpr std::size_t max_homes = 4;

// One of "catalog_sources", "next_keys" and "revoked_keys".
struct KeyList {
    const char* name;
    std::size_t limit;
    std::function<bool(std::string&)> check; // may rewrite its copy (keys are lower-cased)
    const char* refusal;
    std::vector<std::string> Catalog::*field;
};

// Reads one key list into `taken`; answers the problem, empty when there is none.
std::string read_key_list(const Value& value, const KeyList& list, std::vector<std::string>& taken)
{
    // After a problem, `taken` may hold the entries read before it; the caller uses it only when
    // the answer is empty.
    taken.clear();
    if (value.type != kind::array || value.items.size() > list.limit) {
        return std::string(list.name) + " is not a list of at most " + std::to_string(list.limit);
    }
    // Duplicates are compared lower-cased, whatever case check left in the stored copy.
    std::vector<std::string> seen; // lower-cased, for the comparison only
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        const Value& entry = value.items[i];
        std::string copy = entry.text;
        bool good = entry.type == kind::string && list.check(copy);
        if (good)
            good = std::find(seen.begin(), seen.end(), sdlfe::lower_ascii(copy)) == seen.end();
        if (!good) {
            // Strings and numbers show their text; any other entry shows nothing. One bad or
            // repeated entry refuses the whole list, e.g. "next_keys[2]: abc is not a key (64 hex
            // digits) or is there twice".
            std::string shown = entry.type == kind::string || entry.type == kind::number ? entry.text : "";
            return std::string(list.name) + "[" + std::to_string(i) + "]: " + shown + list.refusal +
                   " or is there twice";
        }
        seen.push_back(sdlfe::lower_ascii(copy));
        taken.push_back(std::move(copy));
    }
    return {};
}

// A family entry; false with the error set when it is broken.
bool read_family(const Value& value, FieldReader& reader, const TakenKeys& taken, CatalogFamily* family)
{
    if (value.type != kind::object)
        return reader.fail("not an entry");
    if (!reader.text("key", &family->key, true) || !reader.text("name", &family->name, true) ||
        !reader.number("order", &family->order)) {
        return false;
    }
    // Only accepted families are in taken, so a key repeating a refused entry is not counted as a
    // duplicate.
    if (taken.families.contains(family->key))
        return reader.fail("the family " + family->key + " twice");
    return true;
}

// Strict mode only: every needed game must be listed.
bool check_needs(const Catalog& catalog, const TakenKeys& taken, std::string* error)
{
    // The first game naming an unlisted need fails the read; taken.games holds only accepted
    // games.
    for (const CatalogGame& game : catalog.games) {
        for (const std::string& needed : game.needs) {
            if (!taken.games.contains(needed)) {
                *error = "games (" + game.key + "): it needs " + needed + ", which is not listed";
                return false;
            }
        }
    }
    return true;
}

} // namespace

// With a warnings list, the error moves into it and is cleared so reading goes on. Without one,
// false is returned and the error is left for the caller.
bool leave_out(std::vector<std::string>* warnings, std::string* error)
{
    if (warnings == nullptr)
        return false;
    warnings->push_back(std::move(*error));
    error->clear();
    return true;
}

// Any problem is reported through error and leaves catalog untouched. homes and has_homes are set
// only when every entry passes, and homes are sorted by order.
void read_homes(const Value& value, Catalog* catalog, std::string* error)
{
    if (value.type != kind::array) {
        *error = "homes is not a list";
        return;
    }
    if (value.items.size() > max_homes) {
        *error = "homes lists more than " + std::to_string(max_homes);
        return;
    }
    if (value.items.empty()) {
        *error = "homes lists none (nothing could be asked)";
        return;
    }
    std::vector<CatalogHome> homes;
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        const Value& entry = value.items[i];
        FieldReader reader{&entry, "homes[" + std::to_string(i) + "]", error};
        if (entry.type != kind::object) {
            reader.fail("not an entry");
            return;
        }
        CatalogHome home;
        if (!reader.text("key", &home.key, true) || !reader.text("releases", &home.releases, true) ||
            !reader.number("order", &home.order)) {
            return;
        }
        std::size_t first = home.releases.find("{repo}");
        bool repo_once = first != std::string::npos && home.releases.find("{repo}", first + 1) == std::string::npos;
        if (home.releases.size() < 6 || !repo_once || !is_catalog_address(home.releases)) {
            reader.fail(home.releases + " is not https:// and a plain host with {repo} once");
            return;
        }
        // A repeated key or a repeated releases address refuses the entry.
        for (const CatalogHome& other : homes) {
            if (other.key == home.key || other.releases == home.releases) {
                reader.fail("the home " + home.releases + " twice");
                return;
            }
        }
        homes.push_back(std::move(home));
    }
    sort_by_order(homes);
    catalog->homes = std::move(homes);
    catalog->has_homes = true;
}

bool read_catalog(std::string_view text, Catalog* out, std::string* error, std::vector<std::string>* warnings)
{
    *out = Catalog{};
    error->clear();

    Value top;
    if (!upgrades::json::read_text(text, top, *error))
        return false;
    if (top.type != kind::object) {
        *error = "not a catalog (an object)";
        return false;
    }
    FieldReader reader{&top, "the catalog", error};

    if (!reader.number("catalog", &out->catalog))
        return false;
    if (out->catalog < format_read)
        return reader.fail("catalog is not a version");
    if (out->catalog > format_read) {
        return reader.fail("a newer catalog format (" + std::to_string(out->catalog) + ") than this launcher reads (" +
                           std::to_string(format_read) + ")");
    }
    // The revision is optional; when absent it keeps its value from Catalog{}. whole_number turns
    // the number text into the value.
    if (const Value* revision = top.member("revision")) {
        if (revision->type != kind::number)
            return reader.fail("revision is not a number");
        out->revision = whole_number(revision->text);
    }
    // The families and games lists are required even when warnings are collected.
    const Value* families = top.member("families");
    if (families == nullptr || families->type != kind::array)
        return reader.fail("no families list");
    const Value* games = top.member("games");
    if (games == nullptr || games->type != kind::array)
        return reader.fail("no games list");

    if (const Value* homes = top.member("homes")) {
        std::string problem;
        read_homes(*homes, out, &problem);
        if (!problem.empty()) {
            // A strict read fails on a bad homes list. A lenient read notes it and leaves the
            // homes as Catalog{} made them.
            if (warnings == nullptr) {
                *error = problem;
                return false;
            }
            warnings->push_back(problem + " (the built-in homes kept)");
        }
    }

    // At most 6 catalog addresses, 4 next keys and 8 revoked keys.
    const KeyList key_lists[] = {
        {"catalog_sources", 6, [](std::string& entry) { return is_catalog_address(entry); },
         " is not an https:// address", &Catalog::catalog_sources},
        {"next_keys", 4, [](std::string& entry) { return is_key_hex(entry); }, " is not a key (64 hex digits)",
         &Catalog::next_keys},
        {"revoked_keys", 8, [](std::string& entry) { return is_key_hex(entry); }, " is not a key (64 hex digits)",
         &Catalog::revoked_keys},
    };
    for (const KeyList& list : key_lists) {
        const Value* value = top.member(list.name);
        if (value == nullptr)
            continue;
        std::vector<std::string> taken;
        std::string problem = read_key_list(*value, list, taken);
        if (problem.empty()) {
            // Only a fully accepted list replaces the member; an absent list leaves it as
            // Catalog{} made it.
            out->*list.field = std::move(taken);
            continue;
        }
        if (warnings == nullptr) {
            *error = problem;
            return false;
        }
        warnings->push_back(problem + " (left out)");
    }

    if (const Value* counts = top.member("counts")) {
        // counts must be a string that is_catalog_address accepts. For any other kind, the problem
        // shows whatever text the value holds.
        if (counts->type == kind::string && is_catalog_address(counts->text)) {
            out->counts = counts->text;
        } else {
            std::string problem = "counts: " + counts->text + " is not an https:// address";
            if (warnings == nullptr) {
                *error = problem;
                return false;
            }
            warnings->push_back(problem + " (left out)");
        }
    }

    // Families go first, so taken holds their keys by the time read_game sees each game.
    TakenKeys taken;
    for (std::size_t i = 0; i < families->items.size(); ++i) {
        FieldReader entry{&families->items[i], "families[" + std::to_string(i) + "]", error};
        CatalogFamily family;
        if (read_family(families->items[i], entry, taken, &family)) {
            taken.families.insert(family.key);
            out->families.push_back(std::move(family));
        } else if (!leave_out(warnings, error)) {
            return false;
        }
    }

    for (std::size_t i = 0; i < games->items.size(); ++i) {
        FieldReader entry{&games->items[i], "games[" + std::to_string(i) + "]", error};
        CatalogGame game;
        if (read_game(games->items[i], entry, &game, taken, warnings, error)) {
            taken.games.insert(game.key);
            out->games.push_back(std::move(game));
        } else if (!leave_out(warnings, error)) {
            return false;
        }
    }

    // Needs are checked only in strict mode; a lenient read keeps games whose needs are not
    // listed.
    if (warnings == nullptr && !check_needs(*out, taken, error))
        return false;

    sort_by_order(out->games);
    sort_by_order(out->families);
    return true;
}

} // namespace upgrades::update
