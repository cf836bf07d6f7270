// The screenshot script keeps working as the game changes: it plays a short
// session in a pseudo-terminal and draws what the terminal shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the script in a child process and returns the SVG it wrote. A failed run is recorded
// without stopping the caller, which gets an empty string if there is no file.
std::string run_screenshot(const std::filesystem::path& svg) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(SCREENSHOT_TOOL, SCREENSHOT_TOOL, GAME_BINARY, svg.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails: _exit skips the test program's own exit handlers, and 127
        // fails the parent's check.
        _exit(127);
    }
    // Stays -1 if waitpid fails, which WIFEXITED does not take for an exit.
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::ifstream file(svg);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Screenshot, DrawsTheMenuTheHintsAndTheBravoLineInTheirColours) {
    const auto svg = std::filesystem::temp_directory_path() /
                     ("tumbarelokvinat-screenshot-" + std::to_string(::getpid()) + ".svg");
    const std::string drawn = run_screenshot(svg);
    // The drawing is already in memory, so no failed check below leaves the file behind.
    std::filesystem::remove(svg);

    // Each ends with the tag's closing bracket, so a match ties the colour to the words right
    // after it.
    const std::string green = "fill=\"#55ff55\">", red = "fill=\"#ff5555\">",
                      grey = "fill=\"#c0c0c0\">";
    EXPECT_TRUE(drawn.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(drawn.find(green + "|                           Tumbarelokvinat (v1.0)"),
              std::string::npos);
    EXPECT_NE(drawn.find(grey + "                             Vashiq izbor: 1</text>"),
              std::string::npos);
    EXPECT_NE(drawn.find(red + "(MAX : 5 cifreno)</text>"), std::string::npos);
    EXPECT_TRUE(drawn.find(red + "** Nagore : </text>") != std::string::npos ||
                drawn.find(red + "** Nadolu : </text>") != std::string::npos)
        << drawn;
    EXPECT_NE(drawn.find(green + " Bravo! Ti pozna chisloto "), std::string::npos) << drawn;
    EXPECT_TRUE(drawn.ends_with("</svg>\n"));
}

} // namespace
