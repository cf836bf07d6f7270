// The console on Windows: the console API acts on the console itself, not on
// the stream, so whatever was written before a change is flushed to the
// console first. Where standard output is not a console (a pipe or a file)
// every call fails, its result is ignored, and the text is written as usual.
//
// No command interpreter is started for clearing or the title: system("cls")
// would run whatever program COMSPEC names.
//
// The console is handed back as the game found it, however the game ends:
// its colours and title, read at start, are put back by close() and, when
// Ctrl-C, Ctrl-Break or closing the window ends the game, by the console's
// control handler.

#include "console.h"

#include "colours.h"

#include <ostream>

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

// The colour the game writes with: the one switched to last.
bool colour_switched = false;
WORD games_attributes = 0;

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
}

// The console API finds out by itself whether there is a console to act on;
// there is nothing more to decide up front.
void use(Features) {
    colour_switched = false;
}

void cvqt(std::ostream& out, std::string_view colour_name) {
    const Colour* colour = find_colour(colour_name);
    if (!colour) return;
    out.flush();
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), colour->attribute);
    games_attributes = colour->attribute;
    colour_switched = true;
}

// Blanks over the whole buffer, then the cursor to the top left: the
// documented way to clear a console. The blanks take the game's colour, the
// one switched to last or, before the first switch, "Normal": never the
// player's own, so every menu looks the same on any console.
void clear(std::ostream& out) {
    out.flush();
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return;
    if (!colour_switched) cvqt(out, "Normal");
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD top_left{0, 0};
    DWORD written = 0;
    FillConsoleOutputCharacterA(console, ' ', cells, top_left, &written);
    FillConsoleOutputAttribute(console, games_attributes, cells, top_left, &written);
    SetConsoleCursorPosition(console, top_left);
}

void set_title(std::ostream&) {
    SetConsoleTitleA("Tumbarelokvinat v1");
}

void close(std::ostream& out) {
    out.flush();
    hand_console_back();
}

// The console keeps its cursor's place itself, and there is no job control
// to come back from: nothing to keep track of.
void showing(std::string_view) {}
void shown(bool) {}
void typed(std::string_view) {}
void wait_for_input() {}

} // namespace console
