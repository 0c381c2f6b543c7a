// Pathological texts from servers the launcher does not control, each read in a child under limits
// of processor time and memory: a reader that took quadratic time or a tree that outgrew its
// budget would be stopped there. The sizes make a quadratic pass cost minutes while the linear
// readers take a second or two. Every text is built in the child, so its own size counts too.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "catalog/catalog_reader.h"
#include "catalog/fetched_catalog.h"
#include "common/json.h"
#include "net/launcher_verdict.h"
#include "net/release_list.h"
#include "net/release_notes.h"
#include "support/bounded.h"

using namespace upgrades::update;

namespace {

// Many entries whose keys are equal up to their last bytes, so that comparing two of them reads
// the whole key: `length` letters and a six-digit number.
std::string long_key(const char* head, std::size_t length, int n)
{
    char number[16];
    std::snprintf(number, sizeof number, "%06d", n);
    return head + std::string(length, 'x') + number;
}

std::string repeated(const std::string& piece, std::size_t times, const std::string& between = "")
{
    std::string text;
    text.reserve((piece.size() + between.size()) * times);
    for (std::size_t i = 0; i < times; ++i)
        text += (i == 0 ? "" : between) + piece;
    return text;
}

// Nearly as many entries of four values each as a text may hold.
constexpr int families = 60000;

std::string catalog_of_families(int count)
{
    std::string text = R"({"catalog": 1, "revision": 1, "games": [], "families": [)";
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : ",") + std::string(R"({"key": ")") + long_key("f", 300, i) +
                R"(", "name": "n", "order": 0})";
    return text + "]}";
}

std::string expect(bool held, const std::string& seen) { return held ? "" : seen; }

} // namespace

TEST(HostileInput, readers_stay_within_time_and_memory)
{
    struct Row {
        const char* label;
        fl3test::Bounds bounds;
        std::function<std::string()> work;
    };
    const Row rows[] = {
        // Without a limit on values the tree of this megabyte took about 90 MB.
        {"a megabyte of zeros in one array",
         {20, 48},
         [] {
             std::vector<Release> releases;
             std::string error;
             bool read = read_releases("[" + repeated("0", 500000, ",") + "]", &releases, &error);
             return expect(!read && error == "more than 250000 values at byte 499999", error);
         }},
        {"arrays nested far deeper than the limit",
         {},
         [] {
             std::vector<Release> releases;
             std::string error;
             bool read = read_releases(std::string(1000000, '['), &releases, &error);
             return expect(!read && error == "nested too deep at byte 65", error);
         }},
        {"an object of as many members as a text may hold",
         {20, 96},
         [] {
             upgrades::json::Value top;
             std::string error;
             bool read = upgrades::json::read_text("{" + repeated(R"("k":0)", 249999, ",") + "}", top, error);
             return expect(read && top.members.size() == 249999, error);
         }},
        {"a release list of 120,000 distinct long tags",
         {20, 256},
         [] {
             std::string list = "[";
             for (int i = 0; i < 120000; ++i)
                 list += (i == 0 ? "" : ",") + std::string(R"({"tag_name": ")") + long_key("t", 100, i) + "-v1." +
                         std::to_string(i) + R"(.0"})";
             std::vector<Release> releases;
             std::string error;
             if (!read_releases(list + "]", &releases, &error))
                 return error;
             std::vector<ReleaseNote> notes = usable_releases(releases, [](const Release&) { return true; });
             return expect(notes.size() == 120000 && notes.front().tag == releases.back().tag &&
                               notes.back().tag == releases.front().tag,
                           std::to_string(notes.size()) + " notes");
         }},
        {"a tag of four million zeros among 40,000 releases",
         {20, 160},
         [] {
             const std::string asset =
                 R"("assets": [{"name": "Ironmark-Launcher-Setup-1.exe", "browser_download_url": "https://a.example.org/s"}])";
             std::string huge = "v" + std::string(4000000, '0') + "9.0.0";
             std::string list = R"([{"tag_name": ")" + huge + R"(", )" + asset + "}";
             for (int i = 0; i < 40000; ++i)
                 list += R"(, {"tag_name": "v1.0.)" + std::to_string(i) + R"(", )" + asset + "}";
             Verdict verdict = judge_windows("v2.4.1", {{list + "]", "", true, false}});
             return expect(verdict.state == Verdict::update_offered && verdict.release.tag == huge &&
                               verdict.notes.size() == 40001,
                           verdict.text.substr(0, 200));
         }},
        {"release notes of three million '['",
         {20, 160},
         [] {
             std::string body(3000000, '[');
             std::vector<NoteItem> items = notes_items(body);
             return expect(items.size() == 1 && items[0].text == body, std::to_string(items.size()) + " items");
         }},
        {"release notes of links that never close",
         {20, 160},
         [] {
             std::string body = repeated("[x](", 2000000);
             std::vector<NoteItem> items = notes_items(body);
             return expect(items.size() == 1 && items[0].text == body, std::to_string(items.size()) + " items");
         }},
        {"a catalog of 60,000 families with long keys",
         {20, 256},
         [] {
             Catalog catalog;
             std::string error;
             bool read = read_catalog(catalog_of_families(families), &catalog, &error, nullptr);
             return expect(read && catalog.families.size() == families, error);
         }},
        {"a fetched catalog of 60,000 families laid over another",
         {20, 256},
         [] {
             Catalog fetched;
             std::vector<std::string> warnings;
             std::string error;
             if (!read_fetched_catalog(catalog_of_families(families), "v2.4.1", &fetched, &warnings, &error))
                 return error;
             Catalog laid = overlay_catalog(Catalog{}, fetched, &warnings);
             return expect(laid.families.size() == families, std::to_string(laid.families.size()) + " families");
         }},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fl3test::run_bounded(row.bounds, row.work), "") << row.label;
}
