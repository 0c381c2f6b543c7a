// Small catalog texts for the catalog tests: a valid game or catalog object whose members can be
// replaced or dropped one by one, so each case shows only what it breaks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/scoped_env.h"

namespace fl3test {

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A JSON object whose member values are raw JSON texts, kept in order.
struct JsonObject {
    std::vector<std::pair<std::string, std::string>> members;

    JsonObject& set(const std::string& key, const std::string& raw)
    {
        for (auto& member : members) {
            if (member.first == key) {
                member.second = raw;
                return *this;
            }
        }
        members.emplace_back(key, raw);
        return *this;
    }
    JsonObject& text(const std::string& key, const std::string& value) { return set(key, quoted(value)); }
    JsonObject& drop(const std::string& key)
    {
        std::erase_if(members, [&](const auto& member) { return member.first == key; });
        return *this;
    }
    std::string json() const
    {
        std::string out = "{";
        for (const auto& [key, raw] : members)
            out += (out.size() > 1 ? "," : "") + quoted(key) + ":" + raw;
        return out + "}";
    }
};

inline std::string json_list(const std::vector<std::string>& raws)
{
    std::string out = "[";
    for (const std::string& raw : raws)
        out += (out.size() > 1 ? "," : "") + raw;
    return out + "]";
}

inline std::string hex_key(char digit) { return std::string(64, digit); }

inline JsonObject family_object(const std::string& key, int order = 1)
{
    JsonObject family;
    family.text("key", key).text("name", "Family " + key).set("order", std::to_string(order));
    return family;
}

// A game that passes the reader and the fetched-catalog rules.
inline JsonObject game_object(const std::string& key, const std::string& family = "fl3", int order = 1)
{
    JsonObject game;
    game.text("key", key).text("family", family).set("order", std::to_string(order)).text("state", "released");
    for (const char* name : {"name", "title", "heading", "button", "description"})
        game.text(name, key + " " + name);
    game.text("repo", key + "-qx").text("tag_prefix", key + "-v").text("program", key);
    game.text("badge", "badge_" + key + ".png").text("min_launcher", "1.5.2");
    JsonObject assets;
    assets.text("windows", key + "-{tag}-win64.zip").text("mac", key + "-{tag}-mac.dmg");
    assets.text("linux", key + "-{tag}-x86_64.AppImage");
    game.set("assets", assets.json());
    return game;
}

inline JsonObject source_object(const std::string& name = "Game-1999.zip")
{
    JsonObject source;
    source.text("url", "https://archive.example.net/" + name).text("sha256", hex_key('a')).text("name", name);
    source.set("size", "1234");
    return source;
}

// A catalog of format 1 with these families and games (JSON texts of objects).
inline JsonObject catalog_object(const std::vector<std::string>& families, const std::vector<std::string>& games,
                                 int revision = 20)
{
    JsonObject catalog;
    catalog.set("catalog", "1").set("revision", std::to_string(revision));
    catalog.set("families", json_list(families)).set("games", json_list(games));
    return catalog;
}

// The six fixed games, each in a family named after itself, with orders 1 to 6.
inline std::vector<std::string> fixed_games_json()
{
    std::vector<std::string> games;
    int order = 1;
    for (const char* key : {"fl3", "jf", "fl1", "fl1r", "ewk", "ewkrm"})
        games.push_back(game_object(key, "fl3", order++).json());
    return games;
}

} // namespace fl3test
