// Code pages through iconv. The process itself always runs in UTF-8 here.
#include "platform/code_page.h"

#include <cerrno>
#include <iconv.h>

namespace qxkit::codepage {

namespace {

// The iconv name of a Windows code page number.
std::string iconv_name(unsigned code_page)
{
    if (code_page == utf8)
        return "UTF-8";
    if (code_page == 20127)
        return "ASCII";
    if (code_page >= 28591 && code_page <= 28599)
        return "ISO-8859-" + std::to_string(code_page - 28590);
    return "CP" + std::to_string(code_page);
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input. With `substitute` a byte that does not convert becomes
    // `replacement` and the conversion goes on; without it the conversion fails there.
    bool run(std::string_view input, std::string& out, bool substitute, std::string_view replacement)
    {
        std::string result;
        char* in = const_cast<char*>(input.data());
        std::size_t in_left = input.size();
        char buffer[4096];
        while (in_left > 0) {
            char* to = buffer;
            std::size_t to_left = sizeof buffer;
            std::size_t done = iconv(cd, &in, &in_left, &to, &to_left);
            int saved = errno;
            result.append(buffer, sizeof buffer - to_left);
            if (done != static_cast<std::size_t>(-1) || saved == E2BIG)
                continue;
            if (!substitute)
                return false;
            // EILSEQ: a byte without a mapping; EINVAL: a sequence cut off at the end.
            result += replacement;
            if (saved != EILSEQ)
                break;
            ++in;
            --in_left;
        }
        // Return a stateful encoding to its initial shift state.
        char* to = buffer;
        std::size_t to_left = sizeof buffer;
        if (iconv(cd, nullptr, nullptr, &to, &to_left) == static_cast<std::size_t>(-1) && !substitute)
            return false;
        result.append(buffer, sizeof buffer - to_left);
        out = std::move(result);
        return true;
    }

private:
    iconv_t cd;
};

} // namespace

unsigned process_code_page() { return utf8; }

bool to_utf8(std::string_view bytes, unsigned code_page, std::string& out)
{
    Converter converter("UTF-8", iconv_name(code_page));
    return converter.ok() && converter.run(bytes, out, true, "?");
}

bool from_utf8(std::string_view text, unsigned code_page, std::string& out)
{
    Converter converter(iconv_name(code_page), "UTF-8");
    return converter.ok() && converter.run(text, out, false, {});
}

} // namespace qxkit::codepage
