// The two records the launcher reads back from disk: a copy's install record and the family folder
// record. A record read from any text, written out again, reads back the same (unless a value
// holds a carriage return, which a line of its own cannot keep).
#include <string>

#include "datafolder/family_record.h"
#include "fuzz/fuzz_support.h"
#include "games/install_record.h"

namespace {

bool holds_cr(const std::string& text) { return text.find('\r') != std::string::npos; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fl3fuzz::as_text(data, size);

    sdlfe::games::InstallRecord install;
    if (sdlfe::games::read_install_record(text, install) &&
        !(holds_cr(install.game) || holds_cr(install.tag) || holds_cr(install.file) || holds_cr(install.sha256) ||
          holds_cr(install.from))) {
        sdlfe::games::InstallRecord again;
        fl3fuzz::require(sdlfe::games::read_install_record(sdlfe::games::install_record_text(install), again),
                         "a written install record reads back");
        fl3fuzz::require(again.game == install.game && again.tag == install.tag && again.file == install.file &&
                             again.sha256 == install.sha256 && again.from == install.from,
                         "a written install record reads back the same");
    }

    sdlfe::FamilyRecord family;
    if (sdlfe::parse_family_record(text, family) &&
        !(holds_cr(family.root) || holds_cr(family.scope) || holds_cr(family.by) || holds_cr(family.at))) {
        sdlfe::FamilyRecord again;
        fl3fuzz::require(sdlfe::parse_family_record(sdlfe::family_record_text(family), again),
                         "a written family record reads back");
        fl3fuzz::require(again.root == family.root && again.scope == family.scope && again.by == family.by &&
                             again.at == family.at,
                         "a written family record reads back the same");
    }
    return 0;
}
