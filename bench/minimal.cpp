// The start-up yardstick: the least a C++ console program does, one prompt
// and one answer.
#include <iostream>

int main() {
    std::ios::sync_with_stdio(false);
    std::cout << "                             Vashiq izbor: " << std::flush;
    char c;
    std::cin >> c;
}
