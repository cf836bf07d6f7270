// The console on Windows: the console API acts on the console itself, not on
// the stream, so whatever was written before a change is flushed to the
// console first. Where standard output is not a console (a pipe or a file)
// every call fails, its result is ignored, and the text is written as usual.
//
// No command interpreter is started for clearing or the title: system("cls")
// would run whatever program COMSPEC names.

#include "console.h"

#include "colours.h"

#include <ostream>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace console {

// The console API finds out by itself whether there is a console to act on;
// there is nothing to decide up front.
void open() {}
void use(Features) {}

void cvqt(std::ostream& out, std::string_view colour_name) {
    const Colour* colour = find_colour(colour_name);
    if (!colour) return;
    out.flush();
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), colour->attribute);
}

// Blanks in the current colour over the whole buffer, then the cursor to the
// top left: the documented way to clear a console.
void clear(std::ostream& out) {
    out.flush();
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD top_left{0, 0};
    DWORD written = 0;
    FillConsoleOutputCharacterA(console, ' ', cells, top_left, &written);
    FillConsoleOutputAttribute(console, info.wAttributes, cells, top_left, &written);
    SetConsoleCursorPosition(console, top_left);
}

void set_title(std::ostream&) {
    SetConsoleTitleA("Tumbarelokvinat v1");
}

// The game ends in "Normal", the Windows console's own default colours; only
// the text is left to hand over.
void close(std::ostream& out) {
    out.flush();
}

} // namespace console
