/*
 * Runs a game's program with the status argument and any extra arguments, then turns a timeout, a
 * failed start or a nonzero exit into a short phrase before looking at the output. The status
 * object is taken from where protocol::status_start is first found, up to its matching brace;
 * failing that, from the first '{' to the last '}'. read_status parses that text with FlatJson,
 * refuses a missing or newer kit and fills a fresh StatusAnswer, so the caller's answer changes
 * only on success. The remaining functions are small lookups shared with callers that word these
 * answers.
 */
#include "games/status_query.h"

#include <algorithm>

#include "common/process.h"
#include "games/game_protocol.h"
#include "kit/flat_json.h"

#include <SDL3/SDL_error.h>

namespace sdlfe::games {

namespace {

// The most bytes of output that first_output_line quotes before adding "...".
constexpr std::size_t quoted_line_bytes = 160;

// The end of the object that starts at `start`: the '}' that closes it, strings and their
// escapes skipped. npos when the output ends first.
std::size_t object_end(const std::string& output, std::size_t start)
{
    // Only braces outside strings count toward the nesting; a backslash skips the byte after it,
    // so an escaped quote never ends a string. For {"a":"}"} the quoted '}' is skipped and the
    // last byte is returned.
    int level = 0;
    bool in_string = false;
    for (std::size_t at = start; at < output.size(); ++at) {
        char byte = output[at];
        if (in_string) {
            if (byte == '\\')
                ++at;
            else if (byte == '"')
                in_string = false;
        } else if (byte == '"') {
            in_string = true;
        } else if (byte == '{') {
            ++level;
        } else if (byte == '}' && --level == 0) {
            return at;
        }
    }
    return std::string::npos;
}

} // namespace

bool query_status(const std::string& program, StatusAnswer& answer, const std::vector<std::string>& extra, int seconds,
                  std::string* reason)
{
    std::string why;
    auto fail = [&](const std::string& phrase) {
        if (reason != nullptr)
            *reason = phrase;
        return false;
    };
    if (program.empty())
        return fail("no program");
    std::vector<std::string> args = {program, protocol::status_argument};
    args.insert(args.end(), extra.begin(), extra.end());
    std::string output;
    CapturedState state = CapturedState::ended;
    // The timeout and failed-start states are checked before the exit code, which is only judged
    // once the program has ended by itself.
    int code = run_captured(args, seconds, output, &state, StopOnClose::yes);
    if (state == CapturedState::killed)
        return fail("no answer in " + std::to_string(seconds) + " s: stopped");
    if (state == CapturedState::not_started)
        return fail(std::string("it did not start (") + SDL_GetError() + ")");
    if (code != 0)
        return fail("it exited " + std::to_string(code) + ": " + first_output_line(output));

    std::size_t start = std::string::npos;
    std::size_t end = std::string::npos;
    const std::string marker = protocol::status_start;
    std::size_t found = output.size() >= marker.size() ? output.find(marker) : std::string::npos;
    if (found != std::string::npos) {
        end = object_end(output, found);
        if (end != std::string::npos)
            start = found;
    }
    // The fallback spans the first '{' to the last '}', so output holding two objects gives one
    // span with text after the first object, which read_status then refuses.
    if (start == std::string::npos) {
        start = output.find('{');
        end = output.rfind('}');
        if (start == std::string::npos || end == std::string::npos || end < start)
            return fail("no status in its answer: " + first_output_line(output));
    }
    StatusAnswer read;
    // The length end - start + 1 keeps the closing brace.
    if (!qxkit::read_status(output.substr(start, end - start + 1), read, &why))
        return fail("its status could not be read (" + why + ")");
    answer = read;
    return true;
}

std::string program_id(upgrades::update::Game game)
{
    // Switches on the enum's numeric value; any value outside 0 to 4 gives "".
    switch (static_cast<std::int32_t>(game)) {
    case 0:
        return "ferro3";
    case 1:
        return "ferro3-jf";
    case 2:
        return "ferro1-remake";
    case 3:
        return "ferro1";
    case 4:
        return "kindling";
    default:
        return "";
    }
}

std::string files_state_name(FilesState state)
{
    // Any value other than files_ready or files_incomplete is named "missing".
    return state == files_ready ? "ready" : state == files_incomplete ? "incomplete" : "missing";
}

bool found_not_set_up(const StatusAnswer& answer) { return answer.note == "found by the search, not set up yet"; }

bool files_in_use(const StatusAnswer& answer) { return answer.files_state == files_ready && !found_not_set_up(answer); }

std::string first_output_line(const std::string& output)
{
    // With no line break, find_first_of gives npos and the whole output is kept.
    std::string line = output.substr(0, output.find_first_of("\r\n"));
    if (line.empty())
        return "nothing printed";
    if (line.size() > quoted_line_bytes)
        return line.substr(0, quoted_line_bytes) + "...";
    return line;
}

} // namespace sdlfe::games

namespace qxkit {

bool read_status(const std::string& text, sdlfe::games::StatusAnswer& answer, std::string* reason)
{
    auto fail = [&](const std::string& why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    FlatJson json(text);
    switch (json.read_object()) {
    case FlatJson::Outcome::not_an_object:
        return fail("not a JSON object");
    case FlatJson::Outcome::faulty:
        return fail(json.error);
    case FlatJson::Outcome::more_after:
        return fail("more after the object");
    case FlatJson::Outcome::read:
        break;
    }
    const std::string kit = json.value("kit");
    if (kit.empty())
        return fail("no \"kit\"");
    if (integer_of(kit) > sdlfe::games::protocol::newest_kit)
        return fail("a newer kit (" + kit + ")");

    // Filled into a local copy so that `answer` stays untouched when a check fails.
    sdlfe::games::StatusAnswer read;
    read.game = json.value("game");
    read.version = json.value("version");
    const std::string state = json.value("files.state");
    // Only the exact texts "ready" and "incomplete" are recognised; anything else, or a missing
    // key, counts as missing.
    read.files_state = state == "ready"        ? sdlfe::games::files_ready
                       : state == "incomplete" ? sdlfe::games::files_incomplete
                                               : sdlfe::games::files_missing;
    read.where = json.value("files.where");
    read.data = json.value("files.data");
    read.missing = json.list("files.missing");
    read.lacks = json.list("files.lacks");
    read.pending = json.list("first_run.pending");
    read.needs = json.list("needs");
    read.note = json.value("note");
    read.setup = int_of(json.value("setup"));
    read.notes = json.list("notes");
    read.user = json.value("user");
    read.play = int_of(json.value("play"));
    // Clamped to the number of notes read: 5 with three notes gives 3, and -2 gives 0.
    read.notes_once = std::max(0, std::min(int_of(json.value("notes_once")), static_cast<int>(read.notes.size())));
    // A negative value becomes 0.
    read.update = std::max(0, int_of(json.value("update")));
    read.update_failed = json.value("update_failed");
    answer = read;
    return true;
}

} // namespace qxkit
