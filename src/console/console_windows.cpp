// The console on Windows: the console API acts on the console itself, not on
// the stream, so whatever was written before a change is flushed to the
// console first. Where standard output is not a console (a pipe or a file)
// every call fails, its result is ignored, and the text is written as usual.
//
// No command interpreter is started for clearing or the title: system("cls")
// would run whatever program COMSPEC names.
//
// A player whose Windows speaks Bulgarian reads the game in Cyrillic where
// standard output is a console: the text, UTF-8 in the game, goes to the
// console as UTF-16 (WriteConsoleW), which no code page can garble, and
// what the player types on that console comes back the same way
// (ReadConsoleW), so that a Cyrillic answer reaches the game as UTF-8. Written
// anywhere else (a pipe, a file), the game keeps its Latin texts and bytes.
//
// The console is handed back as the game found it, however the game ends:
// its colours and title, read at start, are put back by close() and, when
// Ctrl-C, Ctrl-Break or closing the window ends the game, by the console's
// control handler.

#include "console.h"

#include "colours.h"
#include "streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <io.h>
#include <iterator>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace console {
namespace {

// The console as the game found it. Written once by open(), before the
// control handler is set, and only read after; the title as UTF-16, so that
// a title in any script (a Cyrillic one, say) comes back whole.
struct Found {
    bool has_attributes = false;
    WORD attributes = 0;
    bool has_title = false;
    wchar_t title[4096] = {};
} found;

// What the game does to the console: everything, unless NO_COLOR asks for
// no colours (open()), or a test for less (use()).
Features in_use{.colour = true, .control = true};

// The colour the game writes with: the one switched to last.
bool colour_switched = false;
WORD games_attributes = 0;

// Whether the game writes to the console in UTF-16; decided by open().
bool writes_wide = false;

// The bytes of a UTF-8 character that a write ended in the middle of: they
// go out with the rest of it, at the next write.
char unfinished[4];
unsigned unfinished_size = 0;

bool output_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool user_interface_is_bulgarian() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_BULGARIAN;
}

// UTF-8 to UTF-16. Every character that UTF-8 writes whole is converted;
// bytes that are no part of one come out as U+FFFD.
std::wstring widened(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// How many bytes at the end of `text` begin a UTF-8 character that does not
// end there.
std::size_t unfinished_at_end(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue; // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

long write_wide(const char* bytes, unsigned size) {
    std::string text(unfinished, unfinished_size);
    text.append(bytes, size);
    unfinished_size = static_cast<unsigned>(unfinished_at_end(text));
    text.copy(unfinished, unfinished_size, text.size() - unfinished_size);
    text.resize(text.size() - unfinished_size);
    const std::wstring wide = widened(text);
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                           &written, nullptr) ||
            written == 0) {
            errno = EIO;
            return -1;
        }
        done += written;
    }
    return static_cast<long>(size);
}

// What the console gave the player's line as, in UTF-8, and how much of it
// the game has taken.
std::string typed_line;
std::size_t typed_taken = 0;

std::string narrowed(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), static_cast<int>(text.size()),
                        nullptr, nullptr);
    return text;
}

// NO_COLOR set, and not empty. Read from Windows' own environment, which
// tells an empty variable from none (the C runtime's _putenv cannot set one).
bool no_colour_wanted() {
    wchar_t first[2];
    return GetEnvironmentVariableW(L"NO_COLOR", first, 2) > 0;
}

bool input_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

long read_wide(char* bytes, unsigned size) {
    if (typed_taken == typed_line.size()) {
        wchar_t wide[1024];
        DWORD got = 0;
        if (!ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), wide, static_cast<DWORD>(std::size(wide)),
                          &got, nullptr)) {
            errno = EIO;
            return -1;
        }
        // As the C runtime's text mode reads a console: Ctrl-Z at the start
        // ends the input, and CR LF is a line end.
        if (got == 0 || wide[0] == L'\x1a') return 0;
        std::wstring line(wide, got);
        for (std::size_t at = line.find(L"\r\n"); at != std::wstring::npos;
             at = line.find(L"\r\n", at))
            line.erase(at, 1);
        typed_line = narrowed(line);
        typed_taken = 0;
    }
    const std::size_t taken = std::min<std::size_t>(size, typed_line.size() - typed_taken);
    typed_line.copy(bytes, taken, typed_taken);
    typed_taken += taken;
    return static_cast<long>(taken);
}

void hand_console_back() {
    if (found.has_attributes)
        SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), found.attributes);
    if (found.has_title) SetConsoleTitleW(found.title);
}

// Runs on a thread of its own. Returning FALSE passes the event on to the
// default handler, which ends the process with the usual status.
BOOL WINAPI hand_back_on_control_event(DWORD) {
    hand_console_back();
    return FALSE;
}

} // namespace

void open() {
    colour_switched = false;
    writes_wide = user_interface_is_bulgarian() && output_is_console();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        found.attributes = info.wAttributes;
        found.has_attributes = true;
    }
    // An empty title reads as 0 characters, as a failure does; only the
    // error code tells them apart.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetConsoleTitleW(found.title, sizeof found.title / sizeof *found.title);
    found.has_title = length > 0 || GetLastError() == ERROR_SUCCESS;
    SetConsoleCtrlHandler(hand_back_on_control_event, TRUE);
    // The console API finds out by itself whether there is a console to act
    // on; only the player's wish for no colours is decided up front.
    use({.colour = !no_colour_wanted(), .control = true});
}

void use(Features features) {
    in_use = features;
    colour_switched = false;
}

void cvqt(Writer& out, ColourName colour_name) {
    if (!in_use.colour) return;
    const Colour& colour = colour_name.colour();
    out.flush();
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), colour.attribute);
    games_attributes = colour.attribute;
    colour_switched = true;
}

// Blanks over the whole buffer, then the cursor to the top left: the
// documented way to clear a console. The blanks take the game's colour, the
// one switched to last or, before the first switch, "Normal": never the
// player's own, so every menu looks the same on any console. Without
// colours (NO_COLOR) they take the console's own.
void clear(Writer& out) {
    if (!in_use.control) return;
    out.flush();
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return;
    if (!colour_switched) cvqt(out, "Normal");
    if (!colour_switched) games_attributes = info.wAttributes;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD top_left{0, 0};
    DWORD written = 0;
    FillConsoleOutputCharacterA(console, ' ', cells, top_left, &written);
    FillConsoleOutputAttribute(console, games_attributes, cells, top_left, &written);
    SetConsoleCursorPosition(console, top_left);
}

// The console shows any title as it is: the Latin letters are not needed.
void set_title(Writer& out, std::string_view title, std::string_view) {
    if (!in_use.control) return;
    out.flush();
    SetConsoleTitleW(widened(title).c_str());
}

bool cyrillic() {
    return writes_wide;
}

void close(Writer& out) {
    out.flush();
    hand_console_back();
}

// The console keeps its cursor's place itself, and there is no job control
// to come back from: the buffers tell it nothing.
Reader& standard_input() {
    static internal::StandardInput buffer;
    return buffer;
}

Writer& standard_output() {
    static internal::StandardOutput buffer;
    return buffer;
}

int standard_output_error() {
    return static_cast<internal::StandardOutput&>(standard_output()).error();
}

void write_to_standard_error(std::string_view text) {
    internal::write_through_signals(
        [](const char* bytes, unsigned size) { return static_cast<long>(_write(2, bytes, size)); },
        text);
}

namespace internal {

long write_text(const char* bytes, unsigned size) {
    if (writes_wide) return write_wide(bytes, size);
    return _write(1, bytes, size);
}

long read_text(char* bytes, unsigned size) {
    if (writes_wide && input_is_console()) return read_wide(bytes, size);
    return _read(0, bytes, size);
}

} // namespace internal

} // namespace console
