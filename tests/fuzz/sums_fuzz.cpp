// A SHA256SUMS list: the first line of the input names the file looked up, the rest is the list.
// A digest found is always 64 lower-case hexadecimal digits.
#include <string>

#include "fuzz/fuzz_support.h"
#include "net/sums.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fl3fuzz::as_text(data, size);
    const std::size_t cut = text.find('\n');
    const std::string name = text.substr(0, cut);
    const std::string sums = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    for (const std::string& looked_up : {name, std::string("game-v1.0.0-win64.zip")}) {
        const std::string digest = upgrades::update::sums_digest(sums, looked_up);
        if (digest.empty())
            continue;
        fl3fuzz::require(digest.size() == 64, "a digest has 64 digits");
        for (char c : digest)
            fl3fuzz::require((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'), "a digest is lower-case hexadecimal");
    }
    return 0;
}
