// A private X display for tests that need a real window system (message boxes, windows), on a
// display number the X server picks itself, stopped when the test ends.
#pragma once

#include <string>
#include <sys/types.h>

namespace fl3test {

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False when no X server could be started here (tests then skip).
    bool ready() const { return !name.empty(); }
    // The value for DISPLAY, such as ":99".
    const std::string& display() const { return name; }

private:
    pid_t server = -1;
    std::string name;
};

} // namespace fl3test
