// Which edition of the texts the real game writes: the Cyrillic one where
// the player's language for messages is Bulgarian in UTF-8, as translated
// programs read it from the environment; the Latin one, byte for byte,
// everywhere else.

#include "game_process.h"
#include "texts.h"

#include <gtest/gtest.h>

namespace {

using namespace process;
using namespace texts;

struct Locale {
    const char* name;
    Options::Environment environment;
    const Edition* edition;
};

void PrintTo(const Locale& l, std::ostream* os) {
    *os << l.name;
}

// The edition the game under test writes through pipes: on Windows, output
// that is not a console keeps the Latin texts whatever the language.
const Edition& through_pipes(const Edition& asked_for) {
    return windows_game() ? latin : asked_for;
}

class LanguageOfTheEnvironment : public testing::TestWithParam<Locale> {};

TEST_P(LanguageOfTheEnvironment, ChoosesTheEdition) {
    Game game({.environment = GetParam().environment});
    game.type("2\n1\n3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
    const Edition& e = through_pipes(*GetParam().edition);
    EXPECT_EQ(visible(game.output()), visible(menu(plain, e) + e.help + menu(plain, e)));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageOfTheEnvironment,
    testing::Values(
        Locale{"BulgarianInUtf8", {{"LANG", "bg_BG.UTF-8"}}, &cyrillic},
        Locale{"BulgarianInUtf8SpelledUtf8", {{"LANG", "bg_BG.utf8"}}, &cyrillic},
        Locale{"BulgarianInUtf8LowerCase", {{"LANG", "bg_BG.utf-8"}}, &cyrillic},
        Locale{"BulgarianInUtf8UpperCaseWithoutDash", {{"LANG", "bg_BG.UTF8"}}, &cyrillic},
        Locale{"LanguageListWithModifier",
               {{"LANGUAGE", "bg@cyrillic"}, {"LANG", "C.UTF-8"}},
               &cyrillic},
        Locale{
            "LanguageListFirstBulgarian", {{"LANGUAGE", "bg:en"}, {"LANG", "C.UTF-8"}}, &cyrillic},
        Locale{"MessagesAloneBulgarian",
               {{"LC_MESSAGES", "bg_BG.UTF-8"}, {"LANG", "C.UTF-8"}},
               &cyrillic},
        Locale{"LcAllCOverBulgarian", {{"LC_ALL", "C"}, {"LANG", "bg_BG.UTF-8"}}, &latin},
        // C for messages keeps the program's own texts, whatever LANGUAGE asks.
        Locale{"MessagesCOverLanguageList",
               {{"LANGUAGE", "bg"}, {"LC_MESSAGES", "C"}, {"LANG", "bg_BG.UTF-8"}},
               &latin},
        Locale{"MessagesPosixOverLanguageList",
               {{"LANGUAGE", "bg"}, {"LC_MESSAGES", "POSIX"}, {"LANG", "bg_BG.UTF-8"}},
               &latin},
        // No locale for messages at all is C too.
        Locale{"LanguageListWithoutMessagesLocale",
               {{"LANGUAGE", "bg"}, {"LC_CTYPE", "bg_BG.UTF-8"}},
               &latin},
        Locale{
            "LanguageListFirstEnglish", {{"LANGUAGE", "en:bg"}, {"LANG", "bg_BG.UTF-8"}}, &latin},
        Locale{"BulgarianWithoutCharacterSet", {{"LANG", "bg_BG"}}, &latin},
        Locale{"BulgarianInCp1251", {{"LANG", "bg_BG.CP1251"}}, &latin},
        Locale{"BulgarianCharactersEnglishMessages",
               {{"LANG", "bg_BG.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}},
               &latin},
        // The character set is the one LC_CTYPE says, before LANG's.
        Locale{"BulgarianCharactersInC", {{"LANG", "bg_BG.UTF-8"}, {"LC_CTYPE", "C"}}, &latin},
        Locale{"BulgarianMessagesUtf8Characters",
               {{"LANG", "C"}, {"LC_MESSAGES", "bg_BG"}, {"LC_CTYPE", "bg_BG.UTF-8"}},
               &cyrillic},
        // LC_ALL comes before LC_MESSAGES.
        Locale{"LcAllEnglishOverBulgarianMessages",
               {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "bg_BG.UTF-8"}},
               &latin},
        // A modifier after the character set changes neither.
        Locale{"BulgarianInUtf8WithModifier", {{"LANG", "bg_BG.UTF-8@x"}}, &cyrillic},
        Locale{"English", {{"LANG", "en_US.UTF-8"}}, &latin}, Locale{"NoLocaleAtAll", {}, &latin}),
    [](const auto& info) { return std::string(info.param.name); });

// The play-again prompt's "no" in Cyrillic goes back to the menu.
TEST(Editions, CyrillicNoAtThePlayAgainPromptReturnsToTheMenu) {
    if (windows_game()) GTEST_SKIP() << "through pipes the Windows build writes the Latin texts";
    Game game({.environment = {{"LANG", "bg_BG.UTF-8"}}});
    game.type("1\n0\n\xd0\xbd\n3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
    EXPECT_EQ(visible(game.output()),
              visible(menu(plain, cyrillic) + digit_count_prompt(plain, cyrillic) +
                      rejected(plain, cyrillic) + cyrillic.play_again + menu(plain, cyrillic)));
}

class InATerminalInCyrillic : public InATerminal {};

// Its title and its colours, exactly where the Latin edition has them.
TEST_F(InATerminalInCyrillic, TitleAndColoursInPlace) {
    Game game({.via = Via::Terminal, .environment = {{"LANG", "bg_BG.UTF-8"}}});
    ASSERT_TRUE(game.shows(first_menu(terminal, cyrillic)));
    game.type("3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
    EXPECT_EQ(visible(game.output()), visible(title_for(cyrillic) + first_menu(terminal, cyrillic) +
                                              terminal.ending + terminal.line_end));
}

// GNU screen would garble a Cyrillic title: there it is the Latin one, and
// the rest stays Cyrillic.
TEST_F(InATerminalInCyrillic, InGnuScreenTheTitleIsLatin) {
    Game game({.via = Via::Terminal,
               .environment = {{"LANG", "bg_BG.UTF-8"}, {"STY", "4242.pts-0.host"}}});
    ASSERT_TRUE(game.shows(first_menu(terminal, cyrillic)));
    game.type("3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
    EXPECT_EQ(visible(game.output()), visible(title_for(latin) + first_menu(terminal, cyrillic) +
                                              terminal.ending + terminal.line_end));
}

} // namespace
