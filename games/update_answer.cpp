/*
 * Parses one JSON line of an update answer into UpdateAnswer. It reads the fraction without locale
 * functions and clamps it to 0 to 1.
 */
#include "games/update_answer.h"

#include "kit/flat_json.h"

namespace sdlfe::games {

double update_fraction(const std::string& value)
{
    std::size_t dot = value.find('.');
    double result = static_cast<double>(qxkit::integer_of(value.substr(0, dot)));
    if (dot != std::string::npos) {
        double place = 0.1;
        // At most nine decimal places are read, and the first non-digit ends the fraction. For
        // example, ".5x" gives 0.5.
        for (std::size_t i = dot + 1; i < value.size() && i <= dot + 9; ++i) {
            if (value[i] < '0' || value[i] > '9')
                break;
            result += (value[i] - '0') * place;
            place /= 10;
        }
    }
    // Negative and above-one values are clamped. For example, "2.5" gives 1.
    if (result <= 0)
        return 0;
    return result >= 1 ? 1 : result;
}

} // namespace sdlfe::games

namespace qxkit {

bool read_update_answer(const std::string& line, sdlfe::games::UpdateAnswer& answer)
{
    FlatJson json(line);
    if (json.read_object() != FlatJson::Outcome::read || !json.has_value("done"))
        return false;
    sdlfe::games::UpdateAnswer read;
    read.done = flag_of(json.value("done"));
    read.step = json.value("step");
    read.words = json.value("words");
    read.fraction = sdlfe::games::update_fraction(json.value("fraction"));
    std::int64_t got = integer_of(json.value("got"));
    // A negative or unparsed count becomes 0.
    read.got = got > 0 ? static_cast<std::uint64_t>(got) : 0;
    read.ok = flag_of(json.value("ok"));
    read.cancelled = flag_of(json.value("cancelled"));
    read.version = json.value("version");
    read.pending = json.value("pending");
    read.why = json.value("why");
    read.helper = json.value("helper");
    // `answer` is replaced whole, and only once the line has been accepted.
    answer = read;
    return true;
}

} // namespace qxkit
