/*
 * Checks query_status and read_status against a scripted fake game. Each process test writes a
 * [status] section for the fake program and runs the query with a time limit and extra arguments.
 * It then inspects either the parsed StatusAnswer or the one-line reason given on failure. The
 * value tests call read_status directly on JSON text, and the last tests cover timeouts, the
 * closing flag, programs that cannot start, and the program_id and files_state_name lookups. The
 * closing flag is process-wide, so the test that sets it clears it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/closing.h"
#include "games/status_query.h"
#include "support/fake_game.h"
#include "support/temp_dir.h"

using sdlfe::games::StatusAnswer;
using Strings = std::vector<std::string>;

namespace {

// Holds the query's return value, its failure reason and the filled answer, so a table row can
// check all three.
struct Asked {
    bool ok = false;
    std::string reason;
    StatusAnswer answer;
};

// Writes the given lines as the fake program's [status] section and then queries it. version is
// preset to "untouched" so a failing query can be shown to leave the answer alone.
Asked ask(const fl3test::FakeGame& game, const std::string& status_section, int seconds = 10, const Strings& extra = {})
{
    game.script("[status]\n" + status_section);
    Asked asked;
    asked.answer.version = "untouched";
    asked.ok = sdlfe::games::query_status(game.path(), asked.answer, extra, seconds, &asked.reason);
    return asked;
}

} // namespace

TEST(StatusQuery, reads_the_answer_among_other_output)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    const std::string full =
        R"({"kit":1,"game":"ferro3","version":"2.1.0","files":{"state":"incomplete","where":"D:/FL3",)"
        R"("data":"x","missing":["a.dat","b.dat"],"lacks":["music"]},"first_run":{"pending":["movies"]},)"
        R"("needs":["fl1"],"note":"n","setup":2,"notes":["one","two"],"user":"u","play":1,"notes_once":5,)"
        R"("update":3,"update_failed":"It failed."})";
    // The status object sits between plain lines and an error line, so the query must pick the
    // JSON line out of mixed output. The extra arguments come after the --status flag that the
    // query adds itself.
    Asked asked = ask(game, "print starting up\nprint " + full + "\nerror a warning\nprint bye\n", 10,
                      {"--write-dir", "/w", "--with", "ferro1=/g"});
    ASSERT_TRUE(asked.ok) << asked.reason;
    const StatusAnswer& a = asked.answer;
    EXPECT_EQ(a.game, "ferro3");
    EXPECT_EQ(a.version, "2.1.0");
    EXPECT_EQ(a.files_state, 2);
    EXPECT_EQ(a.where, "D:/FL3");
    EXPECT_EQ(a.data, "x");
    EXPECT_EQ(a.missing, (Strings{"a.dat", "b.dat"}));
    EXPECT_EQ(a.lacks, (Strings{"music"}));
    EXPECT_EQ(a.pending, (Strings{"movies"}));
    EXPECT_EQ(a.needs, (Strings{"fl1"}));
    EXPECT_EQ(a.note, "n");
    EXPECT_EQ(a.setup, 2);
    EXPECT_EQ(a.notes, (Strings{"one", "two"}));
    EXPECT_EQ(a.user, "u");
    EXPECT_EQ(a.play, 1);
    // notes_once is given as 5 but only two notes exist, so it is capped at the notes count: 5
    // becomes 2.
    EXPECT_EQ(a.notes_once, 2);
    EXPECT_EQ(a.update, 3);
    EXPECT_EQ(a.update_failed, "It failed.");
    ASSERT_EQ(game.runs().size(), 1u);
    EXPECT_EQ(game.runs()[0].args, (Strings{"--status", "--write-dir", "/w", "--with", "ferro1=/g"}));
}

TEST(StatusQuery, finds_the_object_or_says_why_not)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    const std::string long_line(200, 'x');
    struct Row {
        const char* label;
        std::string section;
        std::string reason; // empty: read
    };
    // The passing rows show the object is still found despite a brace inside a string, a space
    // after the brace or trailing text. The failing rows show the reason quoting the output's
    // first line (cut to 160 characters plus "...") or the exit code, which is -6 for the crash.
    const Row rows[] = {
        {"a brace inside a string",
         R"(print {"kit":1,"note":"a } \" b"} trailing)"
         "\n",
         ""},
        {"a space after the brace",
         R"(print { "kit": 1 })"
         "\n",
         ""},
        {"several objects, the kit's first", "print {\"kit\":1}{\"kit\":1}\n", ""},
        {"found by the scan, with more after it", "print {\"kit\":1} x\n", ""},
        {"several objects without the start", "print {\"a\":1} {\"b\":2}\n",
         "its status could not be read (more after the object)"},
        {"not JSON", "print {not json}\n", "its status could not be read (a string expected at 1)"},
        {"cut short", "put {\"kit\":1,\"game\":\"fer\n", "no status in its answer: {\"kit\":1,\"game\":\"fer"},
        {"plain words", "print hello\n", "no status in its answer: hello"},
        {"nothing printed", "exit 0\n", "no status in its answer: nothing printed"},
        {"a long first line", "print " + long_line + "\n",
         "no status in its answer: " + long_line.substr(0, 160) + "..."},
        {"a newer kit", "print {\"kit\":2}\n", "its status could not be read (a newer kit (2))"},
        {"no kit", "print {\"game\":\"x\"}\n", "its status could not be read (no \"kit\")"},
        {"a failing exit", "print {\"kit\":1}\nexit 3\n", "it exited 3: {\"kit\":1}"},
        {"a crash", "print dying\ncrash\n", "it exited -6: dying"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Asked asked = ask(game, row.section);
        EXPECT_EQ(asked.ok, row.reason.empty());
        EXPECT_EQ(asked.reason, row.reason);
        // A failed query must not have written into the answer.
        if (!asked.ok)
            EXPECT_EQ(asked.answer.version, "untouched");
    }
}

TEST(StatusQuery, reads_values_by_their_rules)
{
    struct Row {
        const char* text;
        // A pointer to an int member lets one table check different fields of the answer.
        int StatusAnswer::*field;
        int value;
    };
    // Negative counts clamp to 0 and a boolean setup reads as 0. A numeric string such as "7" is
    // read as a number, and kit given as a string ("1.9", "new") is still accepted.
    const Row rows[] = {
        {R"({"kit":1,"notes":["a","b"],"notes_once":5})", &StatusAnswer::notes_once, 2},
        {R"({"kit":1,"notes":["a"],"notes_once":-3})", &StatusAnswer::notes_once, 0},
        {R"({"kit":1,"update":-1})", &StatusAnswer::update, 0},
        {R"({"kit":1,"setup":true})", &StatusAnswer::setup, 0},
        {R"({"kit":"1.9","setup":"7"})", &StatusAnswer::setup, 7},
        {R"({"kit":"new","play":1})", &StatusAnswer::play, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        StatusAnswer answer;
        std::string reason;
        ASSERT_TRUE(qxkit::read_status(row.text, answer, &reason)) << reason;
        EXPECT_EQ(answer.*(row.field), row.value);
    }
    // State words are matched exactly, so "READY" and the empty word both fall back to
    // files_missing.
    const std::pair<const char*, sdlfe::games::FilesState> states[] = {
        {"ready", sdlfe::games::files_ready},   {"incomplete", sdlfe::games::files_incomplete},
        {"READY", sdlfe::games::files_missing}, {"missing", sdlfe::games::files_missing},
        {"", sdlfe::games::files_missing},
    };
    for (const auto& [state, expected] : states) {
        SCOPED_TRACE(state);
        StatusAnswer answer;
        std::string reason;
        ASSERT_TRUE(qxkit::read_status(std::string(R"({"kit":1,"files":{"state":")") + state + "\"}}", answer, &reason))
            << reason;
        EXPECT_EQ(answer.files_state, expected);
    }
    StatusAnswer answer;
    std::string reason;
    EXPECT_FALSE(qxkit::read_status("[1]", answer, &reason));
    EXPECT_EQ(reason, "not a JSON object");
    // Position 7 is the zero-based offset of the 1 where the colon was expected: { is 0, the
    // quoted kit spans 1 to 5 and the space is 6.
    EXPECT_FALSE(qxkit::read_status(R"({"kit" 1})", answer, &reason));
    EXPECT_EQ(reason, "':' expected at 7");
}

TEST(StatusQuery, stops_a_program_that_does_not_answer_in_time)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    // The answers would come long after the limits, so a run that was not stopped shows.
    Asked late = ask(game, "sleep 600000\nprint {\"kit\":1}\n", 1);
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.reason, "no answer in 1 s: stopped");

    // Even a zero-second limit gives the same stopped reason, naming 0 s.
    Asked at_once = ask(game, "sleep 600000\n", 0);
    EXPECT_EQ(at_once.reason, "no answer in 0 s: stopped");

    // With the closing flag set the program is stopped at once rather than at its limit, which
    // lies beyond the test's own time limit.
    sdlfe::set_closing(true);
    Asked closing = ask(game, "hang\n", 3600);
    // The flag is cleared right after the run so later tests are not stopped at once.
    sdlfe::set_closing(false);
    // The reason still names the configured limit, not the time actually waited.
    EXPECT_EQ(closing.reason, "no answer in 3600 s: stopped");
}

TEST(StatusQuery, names_a_program_that_cannot_start)
{
    fl3test::TempDir dir;
    StatusAnswer answer;
    std::string reason;
    // An empty path gets its own reason, "no program", rather than a start failure.
    EXPECT_FALSE(sdlfe::games::query_status("", answer, {}, 10, &reason));
    EXPECT_EQ(reason, "no program");
    EXPECT_FALSE(sdlfe::games::query_status(dir.str() + "/missing.exe", answer, {}, 10, &reason));
    // The start failure must carry a non-empty detail inside the parentheses; rfind at 0 checks
    // the prefix.
    EXPECT_EQ(reason.rfind("it did not start (", 0), 0u) << reason;
    EXPECT_GT(reason.size(), std::string("it did not start ()").size());
    // A null reason pointer is accepted on failure.
    EXPECT_FALSE(sdlfe::games::query_status(dir.str() + "/missing.exe", answer, {}, 10, nullptr));
}

TEST(StatusQuery, program_identities_and_file_state_words)
{
    using upgrades::update::Game;
    EXPECT_EQ(sdlfe::games::program_id(static_cast<Game>(0)), "ferro3");
    EXPECT_EQ(sdlfe::games::program_id(static_cast<Game>(1)), "ferro3-jf");
    EXPECT_EQ(sdlfe::games::program_id(static_cast<Game>(2)), "ferro1-remake");
    EXPECT_EQ(sdlfe::games::program_id(static_cast<Game>(3)), "ferro1");
    EXPECT_EQ(sdlfe::games::program_id(static_cast<Game>(4)), "kindling");
    // Values past the last known game give an empty id.
    EXPECT_EQ(sdlfe::games::program_id(static_cast<Game>(5)), "");
    EXPECT_EQ(sdlfe::games::program_id(static_cast<Game>(7)), "");
    EXPECT_EQ(sdlfe::games::files_state_name(sdlfe::games::files_ready), "ready");
    EXPECT_EQ(sdlfe::games::files_state_name(sdlfe::games::files_incomplete), "incomplete");
    EXPECT_EQ(sdlfe::games::files_state_name(sdlfe::games::files_missing), "missing");
}
