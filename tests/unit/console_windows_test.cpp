// The console layer on Windows. The API acts on the console, not on the
// stream, so what matters here is that the stream gets the text and nothing
// else, that text written before a colour switch reaches the console before
// the switch does, and that the console is handed back as it was found.

#include "console/console.h"
#include "console/streams.h"

#include "text_in_memory.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// UTF-8 as the console holds it, in UTF-16.
std::wstring wide(const std::string& text) {
    std::wstring converted(text.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           converted.data(), static_cast<int>(converted.size()));
    converted.resize(static_cast<std::size_t>(std::max(length, 0)));
    return converted;
}

TEST(WindowsConsole, ColourSwitchFlushesTheTextBeforeIt) {
    StringWriter out;
    std::string written;
    for (const console::ColourName colour :
         {console::ColourName("Red"), console::ColourName("Normal"),
          console::ColourName("Green")}) {
        out << colour.colour().name << " text";
        written += std::string(colour.colour().name) + " text";
        console::cvqt(out, colour);
        EXPECT_EQ(out.shown, written) << "switching to " << colour.colour().name;
    }
}

TEST(WindowsConsole, WritesNoBytesIntoTheStream) {
    StringWriter out;
    console::open();
    console::set_title(out, texts::latin.window_title);
    console::clear(out);
    console::cvqt(out, "Red");
    console::cvqt(out, "Normal");
    console::cvqt(out, "Green");
    console::close(out);
    EXPECT_EQ(out.text(), "");
}

// Every cell of the screen buffer, for a test to look at.
struct Cells {
    std::string characters;
    std::vector<WORD> attributes;
};

// A console that the player has set up in colours and under a title of their
// own (yellow on blue, a Cyrillic title), made standard output for the game.
class PlayersConsole : public testing::Test {
  protected:
    static constexpr WORD players_colours =
        FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE;
    static constexpr const wchar_t* players_title = L"\u0418\u0433\u0440\u0438 - PowerShell";

    void SetUp() override {
        _putenv("NO_COLOR="); // unset: the game's colours, unless a test asks otherwise
        console_ =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console_ == INVALID_HANDLE_VALUE)
            GTEST_SKIP() << "no console to test on (under Wine: run from a terminal)";
        standard_output_ = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, console_);
        ASSERT_TRUE(SetConsoleTextAttribute(console_, players_colours));
        ASSERT_TRUE(SetConsoleTitleW(players_title));
    }

    void TearDown() override {
        console::use({.colour = true, .control = true}); // as before open()
        if (console_ == INVALID_HANDLE_VALUE) return;
        SetStdHandle(STD_OUTPUT_HANDLE, standard_output_);
        CloseHandle(console_);
    }

    WORD attributes() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(console_, &info);
        return info.wAttributes;
    }

    COORD cursor_position() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(console_, &info);
        return info.dwCursorPosition;
    }

    Cells all_cells() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(console_, &info);
        const DWORD count = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        Cells cells{std::string(count, '?'), std::vector<WORD>(count)};
        DWORD read = 0;
        ReadConsoleOutputCharacterA(console_, cells.characters.data(), count, {0, 0}, &read);
        cells.characters.resize(read);
        ReadConsoleOutputAttribute(console_, cells.attributes.data(), count, {0, 0}, &read);
        cells.attributes.resize(read);
        return cells;
    }

    std::wstring title() const {
        wchar_t title[1024] = {};
        GetConsoleTitleW(title, 1024);
        return title;
    }

    HANDLE console_ = INVALID_HANDLE_VALUE;
    HANDLE standard_output_ = INVALID_HANDLE_VALUE;
    StringWriter out_;
};

// NO_COLOR: the player's colours stay, and the console is cleared in them;
// the title is still the game's.
TEST_F(PlayersConsole, KeepsThePlayersColoursWhereNoColorIsSet) {
    _putenv("NO_COLOR=1");
    console::open();
    _putenv("NO_COLOR=");
    console::set_title(out_, texts::latin.window_title);
    console::clear(out_);
    console::cvqt(out_, "Red");
    out_ << "text" << console::endl;
    EXPECT_EQ(attributes(), players_colours);
    const Cells cells = all_cells();
    EXPECT_TRUE(std::all_of(cells.attributes.begin(), cells.attributes.end(),
                            [](WORD attribute) { return attribute == players_colours; }));
    EXPECT_EQ(title(), wide(texts::latin.window_title));
    console::close(out_);
}

TEST_F(PlayersConsole, IsTheGamesWhileItRuns) {
    console::open();
    console::set_title(out_, texts::latin.window_title);
    EXPECT_EQ(title(), wide(texts::latin.window_title));
    console::cvqt(out_, "Red");
    EXPECT_EQ(attributes(), FOREGROUND_RED | FOREGROUND_INTENSITY);
    console::cvqt(out_, "Normal");
    EXPECT_EQ(attributes(), FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
    console::cvqt(out_, "Green");
    EXPECT_EQ(attributes(), FOREGROUND_GREEN | FOREGROUND_INTENSITY);
    console::close(out_);
}

// A clear leaves blanks in the game's colour in every cell, the first time
// as later ones, never the player's colours or what the cells held before,
// and the cursor at the top left.
TEST_F(PlayersConsole, IsClearedInTheGamesColours) {
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleA(console_, "the player's own text", 21, &written, nullptr));
    console::open();
    for (const auto& [colour, games] :
         {std::pair<const char*, WORD>{nullptr,
                                       FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE},
          {"Green", FOREGROUND_GREEN | FOREGROUND_INTENSITY}}) {
        SCOPED_TRACE(colour ? "a clear after a switch to green" : "the first clear");
        if (colour) console::cvqt(out_, "Green");
        ASSERT_TRUE(SetConsoleCursorPosition(console_, {5, 3}));
        console::clear(out_);
        const Cells cells = all_cells();
        EXPECT_EQ(cells.characters, std::string(cells.characters.size(), ' '));
        EXPECT_EQ(std::count(cells.attributes.begin(), cells.attributes.end(), games),
                  static_cast<std::ptrdiff_t>(cells.attributes.size()))
            << "cells in another colour";
        EXPECT_EQ(attributes(), games) << "the colour the text goes on in";
        const COORD cursor = cursor_position();
        EXPECT_EQ(cursor.X, 0);
        EXPECT_EQ(cursor.Y, 0);
    }
    console::close(out_);
}

TEST_F(PlayersConsole, IsHandedBackWhenTheGameEnds) {
    console::open();
    console::set_title(out_, texts::latin.window_title);
    console::cvqt(out_, "Normal");
    console::close(out_);
    EXPECT_EQ(attributes(), players_colours);
    EXPECT_EQ(title(), players_title);
}

// Whatever title the console had, it gets it back: an empty one too, which
// reads back as no characters at all, as a failure to read it does.
class PlayersTitle : public PlayersConsole, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(PlayersTitle, IsHandedBackAsItWas) {
    ASSERT_TRUE(SetConsoleTitleW(GetParam()));
    console::open();
    console::set_title(out_, texts::latin.window_title);
    console::close(out_);
    EXPECT_EQ(title(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EmptyOrNot, PlayersTitle,
                         testing::Values(L"", L"cmd", L"\u0418\u0433\u0440\u0438 - PowerShell"));

// The control handler that runs after the game's: it ends the event, so that
// the test goes on where the default handler would end the process.
HANDLE event_seen = nullptr;
BOOL WINAPI end_the_event(DWORD) {
    SetEvent(event_seen);
    return TRUE;
}

TEST_F(PlayersConsole, IsHandedBackOnCtrlC) {
    event_seen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(end_the_event, TRUE);
    console::open(); // its handler is called first, as the last one set
    console::set_title(out_, texts::latin.window_title);
    console::cvqt(out_, "Green");

    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    ASSERT_EQ(WaitForSingleObject(event_seen, 5000), WAIT_OBJECT_0) << "no Ctrl-C event came";
    EXPECT_EQ(attributes(), players_colours);
    EXPECT_EQ(title(), players_title);

    SetConsoleCtrlHandler(end_the_event, FALSE);
    CloseHandle(event_seen);
}

// Whether Windows speaks Bulgarian to this user. make test-windows runs the
// tests once more with it so under Wine (LANG=bg_BG.UTF-8), and says so with
// TUMBARELOKVINAT_BULGARIAN, so that those runs cannot pass by skipping.
bool user_interface_is_bulgarian() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_BULGARIAN;
}

bool bulgarian_expected() {
    const char* expected = std::getenv("TUMBARELOKVINAT_BULGARIAN");
    return expected && *expected;
}

TEST_F(PlayersConsole, ShowsCyrillicInUtf16WhereWindowsSpeaksBulgarian) {
    if (!user_interface_is_bulgarian()) {
        ASSERT_FALSE(bulgarian_expected())
            << "Windows was to speak Bulgarian here (under Wine: no bg_BG.UTF-8 locale?)";
        GTEST_SKIP() << "Windows speaks another language here";
    }
    console::open();
    ASSERT_TRUE(console::cyrillic());
    console::set_title(out_, texts::cyrillic.window_title);
    EXPECT_EQ(title(), wide(texts::cyrillic.window_title));

    // The menu's prompt in UTF-8, without the spaces before it, cut inside
    // its first letter: the letter comes out whole with the second piece,
    // and the cursor stands after the prompt's last cell, its trailing
    // space included.
    const std::string& prompt = texts::cyrillic.menu_prompt;
    const std::string text = prompt.substr(prompt.find_first_not_of(' '));
    const COORD at = cursor_position();
    EXPECT_EQ(console::internal::write_text(text.data(), 1), 1);
    EXPECT_EQ(
        console::internal::write_text(text.data() + 1, static_cast<unsigned>(text.size() - 1)),
        static_cast<long>(text.size() - 1));
    wchar_t cells[32] = {};
    DWORD read = 0;
    const std::wstring shown = wide(text);
    ReadConsoleOutputCharacterW(console_, cells, static_cast<DWORD>(shown.size()), at, &read);
    EXPECT_EQ(std::wstring(cells, read), shown);
    EXPECT_EQ(cursor_position().X, at.X + static_cast<SHORT>(shown.size()));

    // A character of four bytes (an emoji: two UTF-16 units), cut after its
    // third: nothing of it shows until its last byte comes.
    const std::string emoji = "\xf0\x9f\x98\x80";
    const COORD before = cursor_position();
    EXPECT_EQ(console::internal::write_text(emoji.data(), 3), 3);
    EXPECT_EQ(cursor_position().X, before.X) << "a part of a character shown";
    EXPECT_EQ(console::internal::write_text(emoji.data() + 3, 1), 1);
    EXPECT_GT(cursor_position().X, before.X) << "the character never shown";
    console::close(out_);
}

// NO_COLOR set but empty is no wish: the game's colours, as where it is unset.
TEST_F(PlayersConsole, TakesAnEmptyNoColorForNone) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"NO_COLOR", L""));
    console::open();
    SetEnvironmentVariableW(L"NO_COLOR", nullptr);
    console::cvqt(out_, "Red");
    out_ << "text" << console::endl;
    EXPECT_EQ(attributes(), FOREGROUND_RED | FOREGROUND_INTENSITY)
        << "the game's red, not the player's colours";
    console::close(out_);
}

// Input from a file or a pipe, on a console that shows Cyrillic: read as the
// bytes that come, not through the console, which has none of them.
TEST_F(PlayersConsole, ReadsInputFromAPipeAsItsBytesWhereWindowsSpeaksBulgarian) {
    if (!user_interface_is_bulgarian()) GTEST_SKIP() << "Windows speaks another language here";
    HANDLE read_end = INVALID_HANDLE_VALUE, write_end = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    // н, a byte that is no UTF-8 (a file's, as it is), a line end: through
    // the console the byte would come out as a replacement character, where
    // Windows did not fail the read outright.
    const std::string typed = "\xd0\xbd\xff\n";
    DWORD written = 0;
    ASSERT_TRUE(
        WriteFile(write_end, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr));
    CloseHandle(write_end);
    const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
    const int kept = _dup(0);
    const int piped = _open_osfhandle(reinterpret_cast<intptr_t>(read_end), _O_RDONLY);
    ASSERT_EQ(_dup2(piped, 0), 0);
    SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(0)));
    console::open();
    ASSERT_TRUE(console::cyrillic());

    char bytes[16] = {};
    const long got = console::internal::read_text(bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0), typed)
        << "read through the console, which has none of it: on Windows the game would take the "
           "piped input for its end";

    console::close(out_);
    _dup2(kept, 0);
    _close(kept);
    _close(piped);
    SetStdHandle(STD_INPUT_HANDLE, standard_input);
}

// A key press and its release, as the console gets them from the keyboard.
void press_keys(HANDLE input, std::wstring_view keys) {
    std::vector<INPUT_RECORD> records;
    for (const wchar_t key : keys)
        for (const BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD record{};
            record.EventType = KEY_EVENT;
            record.Event.KeyEvent.bKeyDown = down;
            record.Event.KeyEvent.wRepeatCount = 1;
            record.Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : 0;
            record.Event.KeyEvent.uChar.UnicodeChar = key;
            records.push_back(record);
        }
    DWORD written = 0;
    ASSERT_TRUE(
        WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written));
}

// The answer to the play-again prompt, typed in Cyrillic on the console.
TEST_F(PlayersConsole, ReadsCyrillicAsUtf8WhereWindowsSpeaksBulgarian) {
    if (!user_interface_is_bulgarian()) GTEST_SKIP() << "Windows speaks another language here";
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(input, INVALID_HANDLE_VALUE);
    const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, input);
    SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    FlushConsoleInputBuffer(input);
    console::open();

    press_keys(input, L"\u043d\r"); // н, then Enter
    char bytes[16] = {};
    const long got = console::internal::read_text(bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0), "\xd0\xbd\n");

    press_keys(input, L"\x1a\r"); // Ctrl-Z at the start of a line
    EXPECT_EQ(console::internal::read_text(bytes, sizeof bytes), 0) << "the end of input";

    console::close(out_);
    SetStdHandle(STD_INPUT_HANDLE, standard_input);
    CloseHandle(input);
}

TEST_F(PlayersConsole, KeepsTheLatinTextsWhereWindowsSpeaksAnotherLanguage) {
    if (user_interface_is_bulgarian()) GTEST_SKIP() << "Windows speaks Bulgarian here";
    console::open();
    EXPECT_FALSE(console::cyrillic());
}

} // namespace
