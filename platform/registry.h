// The system registry, read only: the legacy code page and the Setup programs' uninstall keys are
// read through it. Values are read as text.
//
// On systems without a registry a stand-in reads text files under the folder that the
// environment variable FL3_REGISTRY_DIR names; when it is unset or the folder is missing, the
// registry is empty and every read answers nothing. The layout:
//
//   $FL3_REGISTRY_DIR/<root>/<key part>/<key part>/.../values.txt
//
// <root> is "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER"; each part of the key path (the parts
// between '\' in the Windows form) is one folder, spelled exactly as the caller spells it. The
// key's values are the lines of "values.txt" in the key's folder, each "name=value" (split at the
// first '='; the default value has an empty name); a line ends at LF, with one CR before it
// dropped; lines without '=' are ignored; the first line with a name wins; the file is UTF-8 and
// may hold at most 1 MB. Example, the legacy code page:
//
//   $FL3_REGISTRY_DIR/HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Control/Nls/CodePage/values.txt
//   ACP=1252
#pragma once

#include <optional>
#include <string>

namespace qxkit::registry {

enum class Root { local_machine, current_user };

// The text of the value `value_name` of the key `key_path` (parts separated by '\', as in
// "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage") under `root`; nothing when the key or the
// value is missing or cannot be read. A key path with an empty, "." or ".." part, or with a '/'
// in a part, names no key.
std::optional<std::string> read_text(Root root, const std::string& key_path, const std::string& value_name);

} // namespace qxkit::registry
