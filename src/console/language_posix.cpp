// The player's language, read from the environment as every translated
// program reads it. A locale's name is language[_territory][.codeset][@modifier].

#include "language.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <strings.h>

namespace console {
namespace {

// A variable of the environment, empty when unset.
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The first of these variables that is set and not empty.
std::string_view first_set(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const std::string_view value = variable(name); !value.empty()) return value;
    return {};
}

std::string_view language_of(std::string_view locale) {
    return locale.substr(0, locale.find_first_of("_.@"));
}

std::string_view codeset_of(std::string_view locale) {
    const auto dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view codeset = locale.substr(dot + 1);
    return codeset.substr(0, codeset.find('@'));
}

bool is_utf8(std::string_view codeset) {
    for (const std::string_view name : {"UTF-8", "utf8"})
        if (codeset.size() == name.size() &&
            strncasecmp(codeset.data(), name.data(), name.size()) == 0)
            return true;
    return false;
}

} // namespace

// The language for messages: the first entry of LANGUAGE, unless the locale
// for messages is C (or POSIX), which keeps a program's own texts whatever
// LANGUAGE says; else that locale itself. The character set is that of the
// locale for characters.
bool environment_asks_for_cyrillic() {
    const std::string_view messages = first_set({"LC_ALL", "LC_MESSAGES", "LANG"});
    if (messages.empty() || messages == "C" || messages == "POSIX") return false;
    std::string_view language = language_of(messages);
    if (const std::string_view preferred = variable("LANGUAGE"); !preferred.empty())
        language = language_of(preferred.substr(0, preferred.find(':')));
    return language == "bg" && is_utf8(codeset_of(first_set({"LC_ALL", "LC_CTYPE", "LANG"})));
}

} // namespace console
