#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
    // Under a file-size limit a write past it then fails (EFBIG) and is reported like a full disk,
    // the old file kept, instead of the signal killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return app::runMain(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "isle-conquest: " << e.what() << "\n";
        return 1;
    }
}
