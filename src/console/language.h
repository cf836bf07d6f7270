#pragma once

// Which edition of the texts a POSIX system's player reads, from the
// environment (language_posix.cpp); Windows asks its user interface instead.
namespace console {

// The language for messages, as GNU gettext reads it, is Bulgarian, and the
// character set is UTF-8.
bool environment_asks_for_cyrillic();

} // namespace console
