// Reading one JSON object of plain members, as a line of ondela-cli batch holds it: each value a
// string, a number, true, false or null. Numbers are kept as they are written, so that a value
// reads exactly as the same text typed as an option would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondela::cli {

struct JsonMember {
    enum Kind { kString, kNumber, kTrue, kFalse, kNull };
    std::string name;
    Kind kind = kNull;
    std::string text;  // a string's characters (UTF-8, escapes resolved) or a number as written
};

// The members of the object text holds, in order; nullopt when text is not one JSON object of
// plain members (then error says why and at which character, counted from 1).
std::optional<std::vector<JsonMember>> ReadPlainJsonObject(std::string_view text,
                                                           std::string& error);

}  // namespace ondela::cli
