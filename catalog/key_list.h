// "keys.txt" of the catalog folder: the next and revoked signing keys that cached catalogs
// announced, carried across runs. One key a line; revoked keys follow "revoked ".
#pragma once

#include <string>
#include <vector>

namespace sdlfe {

struct KeyList {
    std::vector<std::string> next;
    std::vector<std::string> revoked;
};

// The lines of the text: trailing blanks and carriage returns cut, empty lines skipped. The keys
// are not checked here; the trusted-key store checks them as it takes them.
KeyList read_key_list(const std::string& text);

// The text of a key list: every next key, then "revoked " and every revoked key, each line ending
// in a line feed.
std::string key_list_text(const KeyList& keys);

} // namespace sdlfe
