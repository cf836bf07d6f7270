// Takes a true screenshot of the game: runs the real binary in a
// pseudo-terminal through a short session (the menu, a round found by halving
// the range, the bravo line), plays the bytes it writes on a small terminal
// of its own, and draws what that terminal shows, colours included, as SVG.
//
//   screenshot GAME OUT.svg
//
// The terminal understands what the game writes and nothing more:
//   CR, LF                  carriage return, line feed (scrolls at the bottom)
//   CUP  ESC [ H            cursor to the top left
//   ED   ESC [ 2 J          erase the screen (ESC [ 3 J, the scrollback: none here)
//   SGR  ESC [ ... m        0 resets; 37, 91, 92 foreground; 40 black background
//   XTWINOPS ESC [ ... t    title stack: ignored
//   OSC  ESC ] ... ST/BEL   window title: ignored

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int columns = 80;
constexpr int rows = 36;

struct Cell {
    char ch = ' ';
    int colour = 37;
};

class Terminal {
  public:
    Terminal() : screen_(rows, std::vector<Cell>(columns)) {}

    void feed(const std::string& bytes) {
        for (const char ch : bytes)
            take(ch);
    }

    const std::vector<std::vector<Cell>>& screen() const { return screen_; }

  private:
    enum class State { Text, Escape, Csi, Osc, OscEscape };

    void take(char ch) {
        switch (state_) {
        case State::Text: text(ch); break;
        case State::Escape:
            state_ = ch == '[' ? State::Csi : ch == ']' ? State::Osc : State::Text;
            params_.clear();
            break;
        case State::Csi:
            if ((ch >= '0' && ch <= '9') || ch == ';') {
                params_ += ch;
            } else {
                control(ch);
                state_ = State::Text;
            }
            break;
        case State::Osc:
            if (ch == '\x07') state_ = State::Text;
            if (ch == '\x1b') state_ = State::OscEscape;
            break;
        case State::OscEscape: state_ = ch == '\\' ? State::Text : State::Osc; break;
        }
    }

    void text(char ch) {
        if (ch == '\x1b') {
            state_ = State::Escape;
        } else if (ch == '\r') {
            column_ = 0;
        } else if (ch == '\n') {
            line_feed();
        } else if (static_cast<unsigned char>(ch) >= ' ') {
            if (column_ == columns) {
                column_ = 0;
                line_feed();
            }
            screen_[row_][column_++] = {ch, colour_};
        }
    }

    void line_feed() {
        if (++row_ < rows) return;
        screen_.erase(screen_.begin());
        screen_.emplace_back(columns);
        row_ = rows - 1;
    }

    void control(char final) {
        if (final == 'H') row_ = column_ = 0;
        if (final == 'J' && params_ == "2")
            for (auto& line : screen_)
                line.assign(columns, Cell{});
        if (final == 'm') {
            std::istringstream codes(params_.empty() ? "0" : params_);
            for (std::string code; std::getline(codes, code, ';');) {
                const int n = code.empty() ? 0 : std::stoi(code);
                if (n == 0) colour_ = 37;
                if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) colour_ = n;
            }
        }
    }

    std::vector<std::vector<Cell>> screen_;
    int row_ = 0, column_ = 0, colour_ = 37;
    State state_ = State::Text;
    std::string params_;
};

const char* fill(int colour) {
    switch (colour) {
    case 91: return "#ff5555"; // bright red
    case 92: return "#55ff55"; // bright green
    default: return "#c0c0c0"; // light grey
    }
}

std::string escape_xml(char ch) {
    switch (ch) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return std::string(1, ch);
    }
}

std::string svg(const Terminal& terminal) {
    constexpr double cell_width = 8.4, line_height = 18, margin = 12;
    std::ostringstream out;
    const double width = columns * cell_width + 2 * margin,
                 height = rows * line_height + 2 * margin;
    // Every space is a column: kept by CSS white-space (SVG 2), and by
    // xml:space on each text element for readers that know only that.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
        << "<style>text { white-space: pre; }</style>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n"
        << "<g font-family=\"DejaVu Sans Mono, Consolas, Menlo, monospace\" font-size=\"14\">\n";
    for (int r = 0; r < rows; ++r) {
        const auto& line = terminal.screen()[static_cast<std::size_t>(r)];
        int end = columns;
        while (end > 0 && line[static_cast<std::size_t>(end - 1)].ch == ' ')
            --end;
        for (int start = 0; start < end;) {
            const int colour = line[static_cast<std::size_t>(start)].colour;
            int stop = start;
            std::string run;
            while (stop < end && line[static_cast<std::size_t>(stop)].colour == colour)
                run += escape_xml(line[static_cast<std::size_t>(stop++)].ch);
            if (run.find_first_not_of(' ') != std::string::npos)
                out << "<text xml:space=\"preserve\" x=\"" << margin + start * cell_width
                    << "\" y=\"" << margin + (r + 1) * line_height - 4 << "\" fill=\""
                    << fill(colour) << "\">" << run << "</text>\n";
            start = stop;
        }
    }
    out << "</g>\n</svg>\n";
    return out.str();
}

// The game in a pseudo-terminal, echoing what is typed as a terminal does.
class Session {
  public:
    explicit Session(const char* game) {
        struct winsize size {};
        size.ws_row = rows;
        size.ws_col = columns;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("TERM", "xterm", 1);
            unsetenv("NO_COLOR");
            execl(game, game, static_cast<char*>(nullptr));
            std::perror(game);
            _exit(127);
        }
        if (pid_ < 0) fail("forkpty failed");
    }

    ~Session() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
    }

    // Reads until the game's newest output ends with one of the endings;
    // returns which.
    std::size_t wait_for(const std::vector<std::string>& endings) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const std::size_t from = output_.size();
        for (;;) {
            for (std::size_t i = 0; i < endings.size(); ++i)
                if (output_.size() > from && output_.ends_with(endings[i])) return i;
            if (std::chrono::steady_clock::now() > deadline) fail("no answer from the game");
            struct pollfd p {
                master_, POLLIN, 0
            };
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) fail("the game ended early");
            output_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    void type(const std::string& keys) {
        if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            fail("could not type");
    }

    const std::string& output() const { return output_; }

    [[noreturn]] static void fail(const std::string& why) {
        std::cerr << "screenshot: " << why << '\n';
        std::exit(1);
    }

  private:
    pid_t pid_ = -1;
    int master_ = -1;
    std::string output_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: screenshot GAME OUT.svg\n";
        return 2;
    }
    Session session(argv[1]);
    session.wait_for({"Vashiq izbor: "});
    session.type("1\r");
    session.wait_for({"(MAX : 5 cifreno)\x1b[0;37;40m : "});
    session.type("2\r");
    session.wait_for({" Predlagai : "});

    const std::string higher = "** Nagore : \x1b[0;37;40m", lower = "** Nadolu : \x1b[0;37;40m";
    const std::string play_again = "(y/n) ";
    int low = 1, high = 99, guesses = 0;
    for (;;) {
        const int guess = low + (high - low) / 2;
        session.type(std::to_string(guess) + "\r");
        ++guesses;
        const std::size_t answer = session.wait_for({higher, lower, play_again});
        if (answer == 2) break;
        if (answer == 0)
            low = guess + 1;
        else
            high = guess - 1;
        if (guesses > 10) Session::fail("the number was not found by halving");
    }

    Terminal terminal;
    terminal.feed(session.output());
    std::ofstream file(argv[2]);
    file << svg(terminal);
    if (!file.flush()) Session::fail(std::string("could not write ") + argv[2]);
    std::cout << "screenshot: " << argv[2] << ", the number found in " << guesses << " guesses\n";
    return 0;
}
