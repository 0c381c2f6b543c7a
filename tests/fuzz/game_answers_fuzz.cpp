// What a game's program prints, read as a status answer, a setup line and an update line. The
// flat reader's strings must decode exactly as the launcher's JSON reader decodes them: the two
// readers meet the same texts, and a difference is a fault in one of them.
#include <string>

#include "common/json.h"
#include "fuzz/fuzz_support.h"
#include "games/setup_task.h"
#include "games/status_query.h"
#include "games/update_answer.h"
#include "kit/flat_json.h"

namespace {

// The input as one string token: both readers start at its opening quote.
void compare_string_readers(const std::string& text)
{
    if (text.empty() || text[0] != '"')
        return;
    qxkit::FlatJson flat(text);
    std::string flat_out;
    const bool flat_read = flat.read_string(flat_out);
    upgrades::json::Reader tree(text);
    std::string tree_out;
    const bool tree_read = tree.string(&tree_out);
    if (!flat_read || !tree_read)
        return;
    fl3fuzz::require(flat_out == tree_out, "both readers decode a string to the same bytes");
    fl3fuzz::require(flat.pos == tree.pos, "both readers end a string at the same byte");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fl3fuzz::as_text(data, size);
    compare_string_readers(text);

    sdlfe::games::StatusAnswer status;
    std::string reason;
    if (qxkit::read_status(text, status, &reason)) {
        fl3fuzz::require(status.notes_once >= 0 && status.notes_once <= static_cast<int>(status.notes.size()),
                         "the notes shown once are at most the notes there are");
        fl3fuzz::require(status.update >= 0, "the update state is not below 0");
    } else {
        fl3fuzz::require(!reason.empty(), "a status that does not read says why");
    }

    qxkit::SetupMessage message;
    (void)qxkit::read_setup_message(text, message);

    sdlfe::games::UpdateAnswer update;
    if (qxkit::read_update_answer(text, update))
        fl3fuzz::require(update.fraction >= 0 && update.fraction <= 1, "an update's fraction lies within 0 to 1");
    return 0;
}
