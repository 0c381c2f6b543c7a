/*
 * Runs a game's program in its setup mode and reads its answer. The program's output lines reach
 * kit_setup through run_piped; read_setup_message turns each JSON line into a SetupMessage,
 * progress messages go to the callbacks, and a message with "done" set becomes the result in
 * `last`.
 */
#include "games/setup_task.h"

#include <cstdint>
#include <cstdio>

#include "common/log_line.h"
#include "games/game_protocol.h"
#include "games/piped_runner.h"
#include "kit/flat_json.h"
#include "net/download_texts.h"

#include <SDL3/SDL_error.h>

namespace qxkit {

bool read_setup_message(const std::string& line, SetupMessage& message)
{
    // A line counts only when it reads as an object with a "done" key; the message is filled in a
    // local copy, so a rejected line leaves `message` as it was.
    FlatJson json(line);
    if (json.read_object() != FlatJson::Outcome::read || !json.has_value("done"))
        return false;
    SetupMessage read;
    read.done = flag_of(json.value("done"));
    // "at" is an integer in millionths: 250000 becomes 0.25.
    read.at = static_cast<double>(integer_of(json.value("at"))) / 1000000.0;
    read.stage = json.value("stage");
    read.message = json.value("message");
    read.ok = flag_of(json.value("ok"));
    read.cancelled = flag_of(json.value("cancelled"));
    read.path = json.value("path");
    read.words = json.value("words");
    read.into = json.value("into");
    read.in_place = flag_of(json.value("in_place"));
    read.where = json.value("where");
    read.summary = json.value("summary");
    read.title = json.value("title");
    read.pick_words = json.value("pick_words");
    read.find_sub = json.value("find_sub");
    read.find_words = json.value("find_words");
    read.copy = json.value("copy");
    read.data = json.value("data");
    read.in_use = flag_of(json.value("in_use"));
    read.missing = json.list("missing");
    message = read;
    return true;
}

} // namespace qxkit

namespace sdlfe::games {

bool kit_setup(const std::string& program, const std::vector<std::string>& args, int seconds,
               const std::function<bool(const qxkit::SetupMessage&)>& go_on, qxkit::SetupMessage& last,
               const std::function<void(const qxkit::SetupMessage&)>& each)
{
    last = qxkit::SetupMessage();
    qxkit::SetupMessage latest;
    bool answered = false;
    // The setup argument always comes first, before the caller's own arguments.
    std::vector<std::string> arguments = {protocol::setup_argument};
    arguments.insert(arguments.end(), args.begin(), args.end());

    auto on_line = [&](const std::string& line) {
        qxkit::SetupMessage message;
        // Lines that do not read as messages are skipped.
        if (!qxkit::read_setup_message(line, message))
            return;
        // With several done messages, the last one read is the answer.
        if (message.done) {
            last = message;
            answered = true;
            return;
        }
        latest = message;
        if (each)
            each(latest);
    };
    PipedRun run;
    // go_on sees the latest progress message, an empty one until the first arrives.
    if (!run_piped(
            program, arguments, seconds, on_line, [&] { return go_on(latest); }, run)) {
        last.summary = std::string("It did not start: ") + SDL_GetError() + ".";
        return false;
    }
    // An answer counts whatever the exit code, even after a cancel or a kill.
    if (answered)
        return true;
    last.cancelled = run.canceled;
    if (!run.canceled && !run.killed) {
        log_linef("games: %s ended without an answer, exit %d (0x%08x)", program.c_str(), run.exit_code,
                  static_cast<unsigned>(run.exit_code));
        std::fflush(stdout);
    }
    // Without an answer the result is false and summary says why; a cancel is checked before a
    // kill, since a cancel that ran past its grace sets both.
    if (run.canceled)
        last.summary = "Stopped.";
    else if (run.killed)
        last.summary = "Its setup did not answer.";
    else
        last.summary =
            "Its setup " + exit_code_text(static_cast<std::uint32_t>(run.exit_code)) + "; see fl3launcher.log.";
    return false;
}

} // namespace sdlfe::games
