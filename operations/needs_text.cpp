/*
 * Builds the needs dialog's sentence from a NeedsQuestion: first a part naming the queued games
 * with the download size, then a part naming the unavailable ones with the first reason.
 */
#include "operations/needs_text.h"

#include "common/ascii.h"
#include "operations/download_plans.h"
#include "screens/progress_texts.h"

namespace sdlfe {

namespace {

// With get, only the queued games install, so the word is "it" or "them". Otherwise the game
// itself counts too: one queued gives "both", and three give "all 4".
std::string install_word(const NeedsQuestion& question)
{
    const size_t queued = question.queue.size();
    if (question.get)
        return queued == 1 ? "it" : "them";
    const size_t all = queued + 1;
    if (all == 2)
        return "both";
    if (all == 3)
        return "all three";
    return "all " + std::to_string(all);
}

} // namespace

std::string needs_dialog_text(const NeedsQuestion& question)
{
    std::string text;
    if (!question.queue.empty())
        text = question.name + " needs " + join_game_titles(question.queue) + ". Install " + install_word(question) +
               "? Up to " + size_text(question.bytes) + ".";
    if (!question.unavailable.empty()) {
        text += text.empty() ? question.name + " needs " : std::string(" It also needs ");
        text += join_game_titles(question.unavailable) + ", which can't be downloaded right now (" +
                question.first_reason + ")";
        // It asks to install the game on its own only when nothing is queued and the game itself
        // would install.
        text += !question.queue.empty() || question.get ? "." : ". Install " + question.name + " on its own?";
    }
    return text;
}

std::string needs_reason(const std::string& text)
{
    std::string reason = text.substr(0, text.find('\n'));
    if (!reason.empty() && reason.back() == ':')
        reason.pop_back();
    if (!reason.empty())
        reason[0] = lower_ascii(reason[0]);
    return reason;
}

} // namespace sdlfe
