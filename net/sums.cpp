#include "net/sums.h"

#include "common/ascii.h"

namespace upgrades::update {

namespace {

bool is_hex_digit(char c) { return sdlfe::hex_digit(c) >= 0; }

} // namespace

std::string sums_digest(const std::string& sums, const std::string& file_name)
{
    std::size_t pos = 0;
    while (pos <= sums.size()) {
        std::size_t end = sums.find('\n', pos);
        bool last = end == std::string::npos;
        if (last)
            end = sums.size();
        std::string line = sums.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 66 && line[64] == ' ') {
            std::string digest = line.substr(0, 64);
            bool hex = true;
            for (char& c : digest) {
                c = sdlfe::lower_ascii(c);
                hex = hex && is_hex_digit(c);
            }
            std::string name = line.substr(65);
            if (name[0] == '*' || name[0] == ' ')
                name.erase(0, 1);
            if (hex && name == file_name)
                return digest;
        }
        if (last)
            break;
    }
    return {};
}

} // namespace upgrades::update
