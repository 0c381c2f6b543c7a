// The launcher's own environment, read and changed through SDL's copy of it: that copy is what
// every child started through SDL inherits, and it is safe to use once other threads run.
#pragma once

#include <optional>
#include <string>

namespace qxkit::env {

// The variable's value; nothing when it is not set.
std::optional<std::string> get(const std::string& name);
// The variable's value, or the empty text when it is not set.
std::string get_or_empty(const std::string& name);
[[nodiscard]] bool set(const std::string& name, const std::string& value);
[[nodiscard]] bool unset(const std::string& name);

} // namespace qxkit::env
