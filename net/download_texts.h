// The player's words for a verified download's outcome, a download error and a program's exit
// code, and the host part of an address for log lines.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe {

struct VerifiedDownload;

// "file" for a file address; else the text between "://" and the next '/'; else the whole text.
std::string address_host(const std::string& address);

// Logs the outcome of a verified download of `file_name` and answers the player's sentence.
std::string download_outcome_text(const VerifiedDownload& result, const std::string& file_name);

// A short sentence without a final full stop for a download error text.
std::string download_trouble_text(const std::string& error);

// True when `word` occurs in `text` (case counting); an empty word always does.
bool contains_word(const std::string& text, const char* word);

// The wording of a program's exit code, used after the program's name.
std::string exit_code_text(std::uint32_t code);

} // namespace sdlfe
