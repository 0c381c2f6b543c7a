// A settings text over the compiled-in defaults: whatever it holds, every setting ends within its
// range (or at 0 where 0 is allowed), whole where it must be whole.
#include <cmath>
#include <string>
#include <vector>

#include "common/settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)sdlfe::read_launcher_settings("", ""); // back to the defaults
    std::vector<std::string> lines;
    sdlfe::apply_settings_text(fl3fuzz::as_text(data, size), "fuzz", lines);
    fl3fuzz::require(!lines.empty(), "a settings text is always logged");
    for (const sdlfe::SettingDef& def : sdlfe::setting_defs) {
        const double value = sdlfe::setting(def.index);
        fl3fuzz::require(std::isfinite(value), "a setting is a finite number");
        fl3fuzz::require((value >= def.min && value <= def.max) || (def.zero_allowed && value == 0),
                         "a setting stays within its range");
        fl3fuzz::require(!def.whole_number || value == std::round(value), "a whole-number setting is whole");
    }
    return 0;
}
