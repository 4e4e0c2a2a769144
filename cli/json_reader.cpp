/*
 * Parses exactly one flat JSON object from a string_view in a single forward pass. Reader::Object
 * reads each member name with String and each value with Value, which hands off to String, Number
 * or a literal word. Nested objects and arrays are rejected. Each step moves the shared position
 * m_pos. The first failure stores its message, prefixed with the 1-based character position, in
 * m_error, and the failing step returns an empty result up the chain. ReadPlainJsonObject copies
 * that message out only on failure.
 */
#include "cli/json_reader.h"

#include <cstdint>

#include "numbers/number_text.h"

namespace ondela::cli {

namespace {

class Reader {
  public:
    explicit Reader(std::string_view text) : m_text(text) {}

    std::optional<std::vector<JsonMember>> Object() {
        std::vector<JsonMember> members;
        SkipBlanks();
        // Blanks before the brace are allowed. Anything else first is an error at that character.
        if (!Take('{')) return Fail("a line must hold one JSON object, starting with '{'");
        SkipBlanks();
        // "{}" gives an empty vector of members.
        if (!Take('}')) {
            while (true) {
                SkipBlanks();
                JsonMember member;
                if (Peek() != '"') return Fail("a member's name in quotes was expected");
                if (!String(member.name)) return std::nullopt;
                SkipBlanks();
                if (!Take(':')) return Fail("':' was expected after a member's name");
                SkipBlanks();
                if (!Value(member)) return std::nullopt;
                // Members are kept in input order. A repeated name is kept again, not merged.
                members.push_back(std::move(member));
                SkipBlanks();
                if (Take('}')) break;
                if (!Take(',')) return Fail("',' or '}' was expected");
            }
        }
        SkipBlanks();
        // After the closing brace only blanks may follow. For "{} x" the error points at the 'x',
        // character 4.
        if (m_pos != m_text.size()) return Fail("nothing may follow the object");
        return members;
    }

    const std::string& Error() const { return m_error; }

  private:
    // At the end this gives '\0', which matches none of the characters tested, so callers need no
    // separate bounds check.
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool Take(char c) {
        if (AtEnd() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n'))
            ++m_pos;
    }
    std::nullopt_t Fail(const std::string& why) {
        // Only the first message is kept. The position is counted from 1, so a failure at index 0
        // reads "at character 1".
        if (m_error.empty()) m_error = FormatText("at character %zu: ", m_pos + 1) + why;
        return std::nullopt;
    }
    // The bool-returning form of Fail, for the helpers that report success as bool.
    bool Failed(const std::string& why) {
        Fail(why);
        return false;
    }

    bool Value(JsonMember& member) {
        const char c = Peek();
        if (c == '"') {
            member.kind = JsonMember::kString;
            return String(member.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            member.kind = JsonMember::kNumber;
            return Number(member.text);
        }
        // Literals are matched as a prefix. In {"a":truex} "true" is taken, and Object then fails
        // at 'x' with "',' or '}' was expected".
        for (const auto& [word, kind] :
             {std::pair{"true", JsonMember::kTrue}, std::pair{"false", JsonMember::kFalse},
              std::pair{"null", JsonMember::kNull}}) {
            const std::string_view w(word);
            if (m_text.substr(m_pos, w.size()) == w) {
                m_pos += w.size();
                member.kind = kind;
                return true;
            }
        }
        // Objects and arrays get their own message, separate from text that is no value at all.
        if (c == '{' || c == '[') {
            return Failed("a value must be a number, a string, true, false or null");
        }
        return Failed("a value was expected");
    }

    // A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(std::string& out) {
        // The number is only checked against the JSON grammar and kept verbatim. With "01", only
        // "0" is taken, and Object then fails at '1' expecting ',' or '}'.
        const std::size_t start = m_pos;
        const auto digits = [&] {
            const std::size_t from = m_pos;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++m_pos;
            return m_pos > from;
        };
        // The minus is optional. "-" alone fails because no digit follows it.
        Take('-');
        if (Peek() == '0') {
            ++m_pos;
        } else if (!digits()) {
            return Failed("a number was expected");
        }
        if (Take('.') && !digits()) return Failed("digits were expected after '.'");
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            // The exponent sign may be '+' or '-' or absent.
            if (!Take('+')) Take('-');
            if (!digits()) return Failed("digits were expected in the exponent");
        }
        out.assign(m_text.substr(start, m_pos - start));
        return true;
    }

    // Accumulates four hex digits, most significant first: "00e9" gives 0xE9 (233). A missing or
    // non-hex digit fails at that character.
    bool Hex4(uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return Failed("four hexadecimal digits were expected after \\u");
            }
            value = value * 16 + static_cast<uint32_t>(digit);
            ++m_pos;
        }
        return true;
    }

    // Encodes a code point as 1 to 4 UTF-8 bytes by range. For example, 0xE9 becomes 0xC3 0xA9:
    // 0xC0|(233>>6) and 0x80|(233&0x3F).
    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool String(std::string& out) {
        // Callers only enter here at a quote, which this skips.
        Take('"');
        out.clear();
        while (true) {
            if (AtEnd()) return Failed("the string is not closed");
            const char c = m_text[m_pos++];
            if (c == '"') return true;
            // Raw control bytes below 0x20 are refused. The position is stepped back so the error
            // names that character.
            if (static_cast<unsigned char>(c) < 0x20) {
                --m_pos;
                return Failed("a control character must be escaped in a string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = Peek();
            ++m_pos;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF && m_text.substr(m_pos, 2) == "\\u") {
                        const std::size_t back = m_pos;
                        m_pos += 2;
                        uint32_t low;
                        if (!Hex4(low)) return false;
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            m_pos = back;
                        }
                    }
                    // A lone surrogate has no character: the replacement character stands for it.
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    // Steps back so the error points at the unknown escape letter.
                    --m_pos;
                    return Failed("an unknown escape in a string");
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::string m_error;
};

}  // namespace

// error is only written when parsing fails. On success it keeps whatever it held.
std::optional<std::vector<JsonMember>> ReadPlainJsonObject(std::string_view text,
                                                           std::string& error) {
    Reader reader(text);
    auto members = reader.Object();
    if (!members) error = reader.Error();
    return members;
}

}  // namespace ondela::cli
