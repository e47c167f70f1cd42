/*
 * Parses INI text line by line into sections kept in file order, each holding a map of lower-cased
 * keys to trimmed values and a list of bare-word lines. Every lookup trims and lower-cases the
 * asked name before comparing, so callers may pass any spelling. A header seen again reopens the
 * earlier section rather than adding a second one, and lines before the first header are dropped.
 */
#include "IniText.h"

#include <algorithm>
#include <sstream>

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // The last non-blank exists because the first one does, so the length is never computed from
    // npos.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Lower(std::string text)
{
    // Only ASCII letters are folded; bytes of multi-byte UTF-8 pass through unchanged, and the
    // unsigned char parameter keeps high bytes from being negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(Trim(part));
    // getline yields nothing for a trailing separator, so "a,b," would give only two parts; this
    // adds the empty third one. Empty text gives no parts at all.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

TIniText::TIniText(const std::string& text)
{
    // A leading UTF-8 byte order mark is dropped so the first line can still be read as a header.
    std::istringstream stream(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    std::string line;
    TSection* current = nullptr;
    while (std::getline(stream, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // Without a closing bracket find gives npos, and npos - 1 still takes the rest of the
            // line, so "[Fonts" names the section "Fonts".
            const std::string name = Trim(line.substr(1, line.find(']') - 1));
            auto found = std::find_if(FSections.begin(), FSections.end(),
                                      [&](const TSection& s) { return Lower(s.Name) == Lower(name); });
            // emplace_back may move the stored sections, but current is always reassigned here, so
            // no older pointer is kept.
            current = found != FSections.end() ? &*found : &FSections.emplace_back(TSection{name, {}, {}});
        } else if (!current) {
            continue;
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            // map::emplace leaves an existing entry alone, so the first value of a repeated key
            // wins; "=x" stores x under an empty key.
            current->Values.emplace(Lower(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)));
        } else {
            current->Words.push_back(line);
        }
    }
}

const TIniText::TSection* TIniText::find(const std::string& section) const
{
    const std::string key = Lower(Trim(section));
    for (const TSection& s : FSections)
        if (Lower(s.Name) == key)
            return &s;
    return nullptr;
}

bool TIniText::HasSection(const std::string& section) const { return find(section) != nullptr; }

std::vector<std::string> TIniText::Sections() const
{
    std::vector<std::string> names;
    for (const TSection& s : FSections)
        names.push_back(s.Name);
    return names;
}

std::optional<std::string> TIniText::Value(const std::string& section, const std::string& key) const
{
    const TSection* s = find(section);
    if (!s)
        return std::nullopt;
    auto found = s->Values.find(Lower(Trim(key)));
    if (found == s->Values.end())
        return std::nullopt;
    return found->second;
}

std::string TIniText::Value(const std::string& section, const std::string& key, const std::string& def) const
{
    // The default is used only when the section or key is absent; a key present with an empty
    // value gives "".
    return Value(section, key).value_or(def);
}

std::vector<std::string> TIniText::Words(const std::string& section) const
{
    const TSection* s = find(section);
    return s ? s->Words : std::vector<std::string>{};
}
