// Conversions between legacy code pages and UTF-8: the first byte of the input picks the code
// page, the rest is the text. Whatever the bytes, a conversion to UTF-8 gives valid UTF-8, and in
// a single-byte code page a text converted exactly out of UTF-8 converts back to itself.
#include <string>

#include "common/utf8.h"
#include "fuzz/fuzz_support.h"
#include "platform/code_page.h"

namespace {

struct Page {
    unsigned number;
    bool single_byte;
};

constexpr Page pages[] = {{1252, true}, {1250, true}, {1251, true}, {437, true},  {850, true},
                          {932, false}, {936, false}, {949, false}, {950, false}, {28591, true}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Page& page = pages[data[0] % (sizeof pages / sizeof pages[0])];
    const std::string text = fl3fuzz::as_text(data + 1, size - 1);

    std::string converted;
    if (qxkit::codepage::to_utf8(text, page.number, converted))
        fl3fuzz::require(sdlfe::is_valid_utf8(converted), "a conversion to UTF-8 gives UTF-8");

    std::string legacy;
    if (qxkit::codepage::from_utf8(text, page.number, legacy)) {
        fl3fuzz::require(sdlfe::is_valid_utf8(text), "only UTF-8 converts out of UTF-8");
        std::string back;
        if (page.single_byte) {
            fl3fuzz::require(qxkit::codepage::to_utf8(legacy, page.number, back) && back == text,
                             "an exact conversion converts back to the same text");
        }
    }
    return 0;
}
