/*
 * Converts between the registry store and the REGEDIT4 text format. Export walks a key's subtree
 * depth first through Values and SubKeys, writing a bracketed key line, then one line per value,
 * then each subkey in the store's name order. A name the format could not carry stops the walk
 * with an ExportFault, and the result gets that reason instead of partial text. Import first
 * splits the whole text into lines and parses it into a list of key and value changes, so a syntax
 * error touches nothing. Apply then runs that list inside one write transaction, so a database
 * failure partway through rolls every change back.
 */
#include "settings/RegistryText.h"

#include "settings/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <variant>
#include <vector>

namespace {

constexpr std::string_view Header = "REGEDIT4";
constexpr std::string_view RootName = "HKEY_CURRENT_USER";
// Hex lines are wrapped before this column, as the registry editor does.
constexpr std::size_t HexLineWidth = 77;

// Counts bytes below 0x20 and DEL as control characters; bytes from 0x80 up do not count, so UTF-8
// names pass this check.
bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Takes each sequence's length from its lead byte and requires that many continuation bytes of the
// form 10xxxxxx. For example, C3 A9 has length 2, and A9 & 0xC0 is 0x80, so it passes. Lead bytes
// 0x80 to 0xC1 get length 0 and fail.
bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                             : lead >= 0xE0                ? 3
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                                                           : 0;
        // A sequence cut off by the end of the text fails here rather than reading past the end.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Text between quotes with only \\ and \" escaped, as the export format writes it.
std::string Quote(std::string_view text)
{
    // Escapes only backslash and the double quote, so a\b"c becomes "a\\b\"c". Callers reject
    // control characters before quoting, because those would be written raw.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// A string value goes out in quotes when that gives back exactly its bytes.
std::optional<std::string> QuotableText(const std::vector<uint8_t>& data)
{
    // Import adds one NUL after a quoted text, so only data ending in exactly one terminator can
    // round-trip. For example, 68 69 00 becomes "hi"; empty data or data with no terminator goes
    // out as hex(1).
    if (data.empty() || data.back() != 0)
        return std::nullopt;
    std::string text(data.begin(), data.end() - 1);
    // An inner NUL, a control character or invalid UTF-8 could not be read back as the same bytes,
    // so such a string falls back to hex.
    if (text.find('\0') != std::string::npos || HasControlCharacter(text) || !IsValidUtf8(text))
        return std::nullopt;
    return text;
}

// Each byte takes three columns with its comma, and the last byte takes two. When adding the next
// byte would pass column 77, the line ends with a backslash and a new one starts with two spaces.
// Empty data gives just the prefix, such as "x"=hex:, which the import reads back as zero bytes.
std::string HexData(std::string prefix, const std::vector<uint8_t>& data)
{
    std::string out;
    std::string line = std::move(prefix);
    for (std::size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        const bool last = i + 1 == data.size();
        if (line.size() + (last ? 2 : 3) > HexLineWidth) {
            out += line + "\\\n";
            line = "  ";
        }
        line += byte;
        if (!last)
            line += ',';
    }
    return out + line + "\n";
}

std::string ValueLine(const CRegistryDatabase::NamedValue& value)
{
    // The empty name is the key's default value, written as @; ParseValue maps @ back to the empty
    // name.
    const std::string name = value.name.empty() ? "@" : Quote(value.name);
    const auto& data = value.value.data;
    switch (value.value.type) {
    case REG_SZ:
        if (auto text = QuotableText(data))
            return name + "=" + Quote(*text) + "\n";
        return HexData(name + "=hex(1):", data);
    case REG_DWORD:
        if (data.size() == 4) {
            // The bytes are little-endian: 78 56 34 12 gives 0x12345678 and the line
            // dword:12345678. Widening the top byte first keeps the shift by 24 in unsigned
            // arithmetic.
            const uint32_t bits = data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
            char number[16];
            std::snprintf(number, sizeof number, "%08x", bits);
            return name + "=dword:" + number + "\n";
        }
        // A DWORD that is not exactly four bytes keeps its exact bytes as hex(4).
        return HexData(name + "=hex(4):", data);
    case REG_BINARY:
        return HexData(name + "=hex:", data);
    default:
        // Any other type number is written in decimal, so type 7 gives hex(7):.
        return HexData(name + "=hex(" + std::to_string(value.value.type) + "):", data);
    }
}

// Thrown from inside the recursion so one bad name abandons the whole export; ExportRegistryText
// turns it into the result's error.
struct ExportFault
{
    std::string why;
};

// Every child is called with withHeader set, so the only key that can lose its header line is the
// starting one. That happens when it is called without a header and has no values, such as an
// empty HKEY_CURRENT_USER.
void ExportKey(CRegistryDatabase& database, int64_t key, const std::string& path, bool withHeader,
               std::string& out)
{
    const auto values = database.Values(key);
    if (withHeader || !values.empty())
        out += "[" + path + "]\n";
    for (const auto& value : values) {
        // Such a value name could not be quoted back, since Quote writes control characters raw.
        if (HasControlCharacter(value.name))
            throw ExportFault{"the value name " + Quote(value.name) + " cannot be written as text"};
        out += ValueLine(value);
    }
    if (withHeader || !values.empty())
        out += "\n";
    for (const auto& child : database.SubKeys(key)) {
        // ValidKeyPath on import refuses control characters and ] in key names, so a key named
        // with them could not be read back.
        if (HasControlCharacter(child.name) || child.name.find(']') != std::string::npos)
            throw ExportFault{"the key name " + Quote(child.name) + " cannot be written as text"};
        ExportKey(database, child.id, path + "\\" + child.name, true, out);
    }
}

// The path below HKEY_CURRENT_USER, with or without that name in front.
std::string_view RelativeKey(std::string_view key)
{
    // The root name counts only when the text ends there or a backslash follows.
    // hkey_current_user\Software becomes Software, HKEY_CURRENT_USER becomes empty, and
    // HKEY_CURRENT_USERX stays as it is.
    if (key.size() >= RootName.size() && EqualNoCase(key.substr(0, RootName.size()), RootName) &&
        (key.size() == RootName.size() || key[RootName.size()] == '\\'))
        key.remove_prefix(std::min(key.size(), RootName.size() + 1));
    return key;
}

// The full path of an existing key with its names as stored, whatever case
// the user wrote them in.
std::string StoredPath(CRegistryDatabase& database, std::string_view relative)
{
    // Matches each name against the stored subkeys without regard to case and copies the stored
    // spelling. For example, software\x gives HKEY_CURRENT_USER\Software\X when the keys are
    // stored that way. Callers pass a path already found, so each name is expected to match.
    std::string path(RootName);
    int64_t key = CRegistryDatabase::RootKey;
    while (!relative.empty()) {
        const std::size_t end = relative.find('\\');
        const std::string_view name = relative.substr(0, end);
        for (const auto& child : database.SubKeys(key)) {
            if (EqualNoCase(child.name, name)) {
                path += "\\" + child.name;
                key = child.id;
                break;
            }
        }
        // With no further backslash the last name is consumed whole; a trailing backslash leaves
        // an empty rest and ends the loop.
        relative.remove_prefix(end == std::string_view::npos ? relative.size() : end + 1);
    }
    return path;
}

// ---- import -------------------------------------------------------------

struct SetKey
{
    // Relative to HKEY_CURRENT_USER; empty for the root itself.
    std::string path;
    // Set by a [-...] line, which deletes the key with its whole subtree.
    bool remove = false;
};
struct SetValue
{
    // The relative path of the key line this value followed.
    std::string key;
    std::string name;
    // Set by "=-", which deletes the value; the value field is then unused.
    bool remove = false;
    CRegistryDatabase::Value value;
};
using Change = std::variant<SetKey, SetValue>;

struct ImportFault
{
    // One-based number of the line where the entry starts; a hex list continued on later lines
    // reports its first line.
    int line;
    std::string why;
};

bool ValidKeyPath(std::string_view path)
{
    if (path.empty())
        return true;
    for (;;) {
        const std::size_t end = path.find('\\');
        const std::string_view name = path.substr(0, end);
        // Names the text format could not write back are not taken in either.
        if (name.empty() || name.size() > CRegistryDatabase::MaxKeyNameLength ||
            HasControlCharacter(name) || name.find(']') != std::string_view::npos)
            return false;
        if (end == std::string_view::npos)
            return true;
        path.remove_prefix(end + 1);
    }
}

// Only spaces and tabs count as blanks, here and in TrimLeft.
std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// Reads a quoted text at the start of `text` and advances past it.
std::optional<std::string> ReadQuoted(std::string_view& text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return result;
        }
        if (c == '\\') {
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"'))
                return std::nullopt;
            ++i;
        }
        result += text[i];
    }
    return std::nullopt;
}

// Accepts either case and returns -1 for any other character, which callers treat as a syntax
// error.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// A blank list gives zero bytes. Otherwise each comma-separated item must be one or two hex digits
// with optional blanks around it, so 01, a,ff gives {1, 10, 255}, while a trailing comma leaves an
// empty item and fails.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text)
{
    std::vector<uint8_t> bytes;
    text = TrimRight(TrimLeft(text));
    if (text.empty())
        return bytes;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = TrimRight(TrimLeft(text.substr(0, comma)));
        if (item.empty() || item.size() > 2)
            return std::nullopt;
        int value = 0;
        for (char c : item) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<uint8_t>(value));
        if (comma == std::string_view::npos)
            return bytes;
        text.remove_prefix(comma + 1);
    }
}

class Parser
{
public:
    // Strips a UTF-8 byte order mark and splits on \n, dropping one \r before it. The lines are
    // views into `text`, which must outlive the parser. A final newline adds no empty line,
    // because the loop stops once nothing is left.
    explicit Parser(std::string_view text)
    {
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            lines.push_back(line);
            if (end == std::string_view::npos)
                break;
            text.remove_prefix(end + 1);
        }
    }

    std::vector<Change> Parse()
    {
        // The header is compared with exact case, ignoring only trailing blanks.
        if (lines.empty() || TrimRight(lines[0]) != Header)
            throw ImportFault{1, "the first line must be " + std::string(Header)};
        // `next` is a member because ParseHexValue advances it past continuation lines, which this
        // loop must then skip.
        for (next = 1; next < lines.size();) {
            const int number = static_cast<int>(next) + 1;
            const std::string_view line = TrimRight(lines[next++]);
            // A line is classified by its first character, so an indented comment, key or value
            // line is refused as neither.
            if (TrimLeft(line).empty() || line.front() == ';')
                continue;
            if (line.front() == '[')
                ParseKey(line, number);
            else if (line.front() == '"' || line.front() == '@')
                ParseValue(line, number);
            else
                throw ImportFault{number, "neither a key nor a value"};
        }
        return std::move(changes);
    }

private:
    void ParseKey(std::string_view line, int number)
    {
        if (line.back() != ']')
            throw ImportFault{number, "a key line must end with ]"};
        // The brackets are stripped, so [HKEY_CURRENT_USER\Software] gives
        // HKEY_CURRENT_USER\Software. A line of just [ ends in [, not ], and fails above.
        std::string_view path = line.substr(1, line.size() - 2);
        const bool remove = !path.empty() && path.front() == '-';
        if (remove)
            path.remove_prefix(1);
        // RelativeKey leaves a path that does not begin with the root as it is.
        const std::string_view relative = RelativeKey(path);
        // Equal lengths mean the root name was not at the front; this also catches [] with its
        // empty path.
        if (relative.size() == path.size())
            throw ImportFault{number, "keys must lie below HKEY_CURRENT_USER"};
        if (!ValidKeyPath(relative) || (path.size() > RootName.size() && relative.empty()))
            throw ImportFault{number, "the key path is not valid"};
        if (remove && relative.empty())
            throw ImportFault{number, "HKEY_CURRENT_USER itself cannot be deleted"};
        currentKey = std::string(relative);
        // After a delete line, values are refused until the next key line, because their key would
        // no longer exist.
        haveKey = !remove;
        changes.push_back(SetKey{currentKey, remove});
    }

    void ParseValue(std::string_view line, int number)
    {
        if (!haveKey)
            throw ImportFault{number, "a value must follow the line of its key"};
        // The key is copied now, so later key lines cannot change which key this value belongs to.
        SetValue change{currentKey, {}, false, {}};
        std::string_view rest = line;
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else {
            auto name = ReadQuoted(rest);
            if (!name)
                throw ImportFault{number, "the value name is not a quoted text"};
            if (HasControlCharacter(*name))
                throw ImportFault{number, "the value name holds a control character"};
            change.name = std::move(*name);
        }
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=')
            throw ImportFault{number, "= expected after the value name"};
        rest = TrimLeft(rest.substr(1));
        // The line was trimmed on the right, so only "=-" with optional blanks around the dash
        // means delete.
        if (rest == "-") {
            change.remove = true;
        } else if (!rest.empty() && rest.front() == '"') {
            auto text = ReadQuoted(rest);
            // Only blanks may follow the closing quote.
            if (!text || !TrimLeft(rest).empty())
                throw ImportFault{number, "the text value is not one quoted text"};
            change.value.type = REG_SZ;
            change.value.data.assign(text->begin(), text->end());
            // Appends the terminator that QuotableText expects, so the value exports back as the
            // same quoted text.
            change.value.data.push_back(0);
        } else if (rest.substr(0, 6) == "dword:") {
            const std::string_view digits = rest.substr(6);
            uint32_t bits = 0;
            if (digits.empty() || digits.size() > 8)
                throw ImportFault{number, "dword: needs 1 to 8 hex digits"};
            for (char c : digits) {
                const int digit = HexDigit(c);
                if (digit < 0)
                    throw ImportFault{number, "dword: needs 1 to 8 hex digits"};
                // At most eight digits fit in 32 bits, so this cannot overflow. dword:ff gives
                // 255, stored as ff 00 00 00.
                bits = bits * 16 + static_cast<uint32_t>(digit);
            }
            change.value.type = REG_DWORD;
            for (int i = 0; i < 4; ++i)
                change.value.data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        } else if (rest.substr(0, 3) == "hex") {
            ParseHexValue(rest.substr(3), number, change.value);
        } else {
            throw ImportFault{number, "unknown kind of value"};
        }
        changes.push_back(std::move(change));
    }

    // Handles the rest after "hex": plain hex: means binary, and hex(1), hex(3) or hex(4) choose
    // the type.
    void ParseHexValue(std::string_view rest, int number, CRegistryDatabase::Value& value)
    {
        value.type = REG_BINARY;
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
            const std::string_view type =
                rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
            if (type == "1")
                value.type = REG_SZ;
            else if (type == "3")
                value.type = REG_BINARY;
            else if (type == "4")
                value.type = REG_DWORD;
            else
                throw ImportFault{number, "the store keeps only the types 1, 3 and 4"};
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':')
            throw ImportFault{number, ": expected after hex"};
        rest.remove_prefix(1);
        // A list ending in a backslash goes on on the next line.
        std::string list;
        for (;;) {
            rest = TrimRight(rest);
            if (rest.empty() || rest.back() != '\\') {
                list += rest;
                break;
            }
            list += rest.substr(0, rest.size() - 1);
            if (next >= lines.size())
                throw ImportFault{number, "the hex list goes on past the end of the text"};
            rest = TrimLeft(lines[next++]);
        }
        auto bytes = ParseHexBytes(list);
        if (!bytes)
            throw ImportFault{number, "the hex list is not valid"};
        // Mirrors ValueLine, which writes any four-byte DWORD as dword:, so through hex(4) only
        // exactly four bytes are accepted.
        if (value.type == REG_DWORD && bytes->size() != 4)
            throw ImportFault{number, "a dword holds exactly 4 bytes"};
        value.data = std::move(*bytes);
    }

    // Views into the text given to the constructor; nothing is copied.
    std::vector<std::string_view> lines;
    std::size_t next = 0;
    std::vector<Change> changes;
    std::string currentKey;
    // False before the first key line and after a delete line.
    bool haveKey = false;
};

// Applies the changes in text order, so a later line overrides an earlier one. DeleteTree's result
// and DeleteValue's result are ignored, so deleting a key or value that is not there is not an
// error. A value's key was created by the key line before it, and FindKey failing throws, which
// rolls back the enclosing transaction.
void Apply(CRegistryDatabase& database, const std::vector<Change>& changes)
{
    for (const Change& change : changes) {
        if (const auto* key = std::get_if<SetKey>(&change)) {
            if (key->remove)
                database.DeleteTree(CRegistryDatabase::RootKey, key->path);
            else if (!database.CreateKey(CRegistryDatabase::RootKey, key->path))
                throw CRegistryDatabase::Failure("the key " + key->path + " could not be made");
            continue;
        }
        const auto& value = std::get<SetValue>(change);
        const auto key = database.FindKey(CRegistryDatabase::RootKey, value.key);
        if (!key)
            throw CRegistryDatabase::Failure("the key " + value.key + " is missing");
        if (value.remove)
            database.DeleteValue(*key, value.name);
        else
            database.WriteValue(*key, value.name, value.value.type, value.value.data);
    }
}

} // namespace

RegistryTextResult ExportRegistryText(CRegistryDatabase& database, std::string_view key)
{
    RegistryTextResult result;
    // The key may be given with or without the root name, in any case.
    const std::string_view relative = RelativeKey(key);
    try {
        const auto found = database.FindKey(CRegistryDatabase::RootKey, relative);
        if (!found) {
            // The error repeats the key exactly as the caller wrote it.
            result.error = "the key " + std::string(key) + " does not exist";
            return result;
        }
        std::string out = std::string(Header) + "\n\n";
        // The header paths use the stored spelling rather than the caller's.
        const std::string path = StoredPath(database, relative);
        // Below the root only keys with values or subkeys matter; a key named by
        // the user is always written, so that an import makes it.
        ExportKey(database, *found, path, !relative.empty(), out);
        result.text = std::move(out);
        result.ok = true;
    } catch (const ExportFault& fault) {
        result.error = fault.why;
    } catch (const CRegistryDatabase::Failure& failure) {
        result.error = failure.what();
    }
    return result;
}

RegistryTextResult ImportRegistryText(CRegistryDatabase& database, std::string_view text)
{
    RegistryTextResult result;
    try {
        const std::vector<Change> changes = Parser(text).Parse();
        // Parsing has finished before this point, so nothing is written unless the whole text is
        // valid. A Failure inside rolls back every change and is caught below.
        database.Write([&] { Apply(database, changes); });
        result.ok = true;
    } catch (const ImportFault& fault) {
        // Only parse faults carry a line; for database failures the result's line keeps its
        // default.
        result.line = fault.line;
        result.error = fault.why;
    } catch (const CRegistryDatabase::Failure& failure) {
        result.error = failure.what();
    }
    return result;
}
