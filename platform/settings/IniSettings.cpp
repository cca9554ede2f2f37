/*
 * Keeps settings in memory as ordered sections of ordered entries and converts them to and from
 * INI text. The constructor feeds the file to parse(); getters and setters then work on memory
 * alone, and changes reach the disk when save() writes what text() returns. The mutex guards
 * sections_: the public methods that touch it lock for themselves, while findSection() expects the
 * lock to be held already. The mutex is not recursive, so a method must not hold it while calling
 * another that locks.
 */
#include "platform/settings/IniSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vyk::platform {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded, independent of the locale; bytes of UTF-8 characters must
    // match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Picks the values that parse() would otherwise change: blanks at the edges would be trimmed, a
// line break would end the entry, and a leading quote could be taken for quoting. An inner quote,
// as in a"b, needs nothing, because unquote() looks at the first and last characters.
bool needsQuotes(std::string_view v)
{
    if (v.empty()) {
        return false;
    }
    const bool edgeBlank = v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t';
    return edgeBlank || v.front() == '"' || v.find_first_of("\\\r\n") != std::string_view::npos;
}

std::string quote(std::string_view v)
{
    std::string out = "\"";
    for (char c : v) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + '"';
}

// Reverses quote(). Text without a quote at both ends is returned as it is, so a hand-written path
// such as C:\new keeps its backslash and does not gain a line break.
std::string unquote(std::string_view v)
{
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') {
        return std::string(v);
    }
    v = v.substr(1, v.size() - 2);
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        switch (v[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: out += v[i];
        }
    }
    return out;
}

// A name that cannot be written back as a header or key is not stored.
bool validName(std::string_view name)
{
    // These characters would change how parse() splits the line, a leading ';' or '#' would make
    // it a comment, and blanks at the edges would be trimmed away on loading.
    return !name.empty() && name.find_first_of("[]=\r\n") == std::string_view::npos && trim(name) == name &&
           name.front() != ';' && name.front() != '#';
}

}  // namespace

IniSettings::IniSettings(std::filesystem::path file) : file_(std::move(file))
{
    std::ifstream in(file_, std::ios::binary);
    if (in) {
        parse(std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

void IniSettings::parse(std::string_view text)
{
    std::lock_guard lock(mutex_);
    sections_.clear();
    Section* current = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // Without a final line break, end is npos and the rest of the text is consumed, which ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const std::string_view name = line.back() == ']' ? trim(line.substr(1, line.size() - 2)) : std::string_view();
            // A malformed header leaves no current section, so the keys below it are skipped
            // instead of landing in the section before it.
            current = nullptr;
            if (!validName(name)) {
                continue;
            }
            // A section that appears twice is merged into the first one. The pointer into
            // sections_ stays valid while entries are added, and is set anew whenever a section is
            // appended.
            current = findSection(name);
            if (!current) {
                current = &sections_.emplace_back(Section{std::string(name), {}});
            }
            continue;
        }
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
        const size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq));
        if (!validName(key)) {
            continue;
        }
        std::string value = unquote(trim(line.substr(eq + 1)));
        auto it = std::find_if(current->entries.begin(), current->entries.end(),
                               [&](const Entry& e) { return sameName(e.key, key); });
        // For a repeated key the last value wins, but the position and spelling of the first are
        // kept.
        if (it != current->entries.end()) {
            it->value = std::move(value);
        } else {
            current->entries.push_back(Entry{std::string(key), std::move(value)});
        }
    }
}

std::string IniSettings::text() const
{
    std::lock_guard lock(mutex_);
    std::string out;
    for (const Section& section : sections_) {
        out += '[' + section.name + "]\n";
        for (const Entry& entry : section.entries) {
            out += entry.key + '=' + (needsQuotes(entry.value) ? quote(entry.value) : entry.value) + '\n';
        }
        out += '\n';
    }
    return out;
}

// The result points into sections_, so it holds only under the lock and until a section is added
// or removed.
IniSettings::Section* IniSettings::findSection(std::string_view name)
{
    auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return sameName(s.name, name); });
    return it == sections_.end() ? nullptr : &*it;
}

const IniSettings::Section* IniSettings::findSection(std::string_view name) const
{
    return const_cast<IniSettings*>(this)->findSection(name);
}

// Returns a copy, so the caller can use it after the lock is released. A key with an empty value
// yields an empty string, which differs from a missing key.
std::optional<std::string> IniSettings::value(std::string_view section, std::string_view key) const
{
    std::lock_guard lock(mutex_);
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            if (sameName(e.key, key)) {
                return e.value;
            }
        }
    }
    return std::nullopt;
}

std::string IniSettings::string(std::string_view section, std::string_view key, std::string_view fallback) const
{
    return value(section, key).value_or(std::string(fallback));
}

std::int64_t IniSettings::integer(std::string_view section, std::string_view key, std::int64_t fallback) const
{
    const std::optional<std::string> v = value(section, key);
    if (!v) {
        return fallback;
    }
    std::int64_t result = 0;
    const char* first = v->data();
    const char* last = v->data() + v->size();
    const auto [end, ec] = std::from_chars(first, last, result);
    // The whole value must be a decimal number within range: "-12" is accepted, while "12px",
    // "+12", "0x10" and an empty value give the fallback.
    return ec == std::errc() && end == last ? result : fallback;
}

void IniSettings::setString(std::string_view section, std::string_view key, std::string_view value)
{
    // An invalid name is dropped without notice, since a file containing it would not load back
    // the same.
    if (!validName(section) || !validName(key)) {
        return;
    }
    std::lock_guard lock(mutex_);
    Section* s = findSection(section);
    if (!s) {
        s = &sections_.emplace_back(Section{std::string(section), {}});
    }
    for (Entry& e : s->entries) {
        if (sameName(e.key, key)) {
            e.value = std::string(value);
            return;
        }
    }
    s->entries.push_back(Entry{std::string(key), std::string(value)});
}

void IniSettings::setInteger(std::string_view section, std::string_view key, std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    setString(section, key, std::string_view(buffer, size_t(end - buffer)));
}

bool IniSettings::remove(std::string_view section, std::string_view key)
{
    std::lock_guard lock(mutex_);
    Section* s = findSection(section);
    if (!s) {
        return false;
    }
    // The section stays even when its last key goes, and is still listed and written as a bare
    // header.
    const auto removed = std::erase_if(s->entries, [&](const Entry& e) { return sameName(e.key, key); });
    return removed > 0;
}

bool IniSettings::removeSection(std::string_view section)
{
    std::lock_guard lock(mutex_);
    return std::erase_if(sections_, [&](const Section& s) { return sameName(s.name, section); }) > 0;
}

std::vector<std::string> IniSettings::sections() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Section& s : sections_) {
        names.push_back(s.name);
    }
    return names;
}

std::vector<std::string> IniSettings::keys(std::string_view section) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            names.push_back(e.key);
        }
    }
    return names;
}

bool IniSettings::save() const
{
    if (file_.empty()) {
        return false;
    }
    // text() takes the lock and releases it before the file work, so other threads are not held up
    // by the disk. Changes made after this point are not part of this save.
    const std::string content = text();
    std::filesystem::path temporary = file_;
    // The temporary file lies in the same folder as the target, because rename cannot cross file
    // systems. mkstemp replaces the six X's in pattern with the name it chose.
    temporary += ".XXXXXX";
    std::string pattern = temporary.string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, 0600);
    size_t written = 0;
    while (written < content.size()) {
        // write may take fewer bytes than asked, so the loop continues from where it stopped; an
        // error or a zero result ends it and fails the save.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            break;
        }
        written += size_t(n);
    }
    // fsync comes before the rename so that the new contents are on disk before they take over the
    // file's name. On failure the old file stays untouched and the temporary one is removed.
    const bool ok = written == content.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(pattern.c_str(), file_.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

}  // namespace vyk::platform
