// Version texts and release tags, three per input (cut at line feeds): comparing must be an order
// (antisymmetric, reflexive, transitive), whatever the texts hold.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "net/versions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace upgrades::update;
    std::vector<std::string> parts = fl3fuzz::split(fl3fuzz::as_text(data, size), '\n');
    parts.resize(3);
    const std::string &a = parts[0], &b = parts[1], &c = parts[2];
    for (const std::string* part : {&a, &b, &c}) {
        fl3fuzz::require(compare_versions(*part, *part) == 0, "a version equals itself");
        if (is_release_tag(*part))
            fl3fuzz::require(version_numbers(*part).size() == 3, "a release tag has three numbers");
        (void)version_text(*part);
    }
    fl3fuzz::require(compare_versions(a, b) == -compare_versions(b, a), "comparing two versions is antisymmetric");
    fl3fuzz::require(compare_tags(a, b) == -compare_tags(b, a), "comparing two tags is antisymmetric");
    if (compare_versions(a, b) <= 0 && compare_versions(b, c) <= 0)
        fl3fuzz::require(compare_versions(a, c) <= 0, "comparing versions is transitive");
    return 0;
}
