#pragma once
// A small INI reader for the build-time tools: "[name]" starts a section, ";"
// starts a comment, "key=value" holds a value, any other text is a bare word
// (the family lists of the font table). Section and key names match without
// regard to case; names and values are trimmed.
#include <map>
#include <optional>
#include <string>
#include <vector>

class TIniText {
public:
    explicit TIniText(const std::string& text);

    bool HasSection(const std::string& section) const;
    // Section names in file order (as first spelt).
    std::vector<std::string> Sections() const;
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    std::string Value(const std::string& section, const std::string& key, const std::string& def) const;
    // The bare words of a section in file order.
    std::vector<std::string> Words(const std::string& section) const;

private:
    struct TSection {
        std::string Name;
        std::map<std::string, std::string> Values;  // by lower-case key
        std::vector<std::string> Words;
    };
    const TSection* find(const std::string& section) const;

    std::vector<TSection> FSections;
};

std::string Trim(const std::string& text);
std::string Lower(std::string text);
// Splits at every separator, trimming the parts.
std::vector<std::string> Split(const std::string& text, char separator);
