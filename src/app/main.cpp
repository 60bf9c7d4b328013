#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return app::runMain(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "isle-conquest: " << e.what() << "\n";
        return 1;
    }
}
