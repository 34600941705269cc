/*
 * Checks the processor, then turns the command line into options and hands them to the game. Help
 * and version end with 0, a missing processor feature with 1 and bad options with 2; otherwise
 * RunGame decides the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/CpuCheck.h"
#include "app/Game.h"
#include "app/GameOptions.h"

int main(int argc, char** argv) {
    if (const std::string missing = st::MissingCpuFeature(); !missing.empty()) {
        std::cerr << "sticktower: this processor has no " << missing
                  << ", which the game needs (an x86-64-v2 processor, 2009 or later)\n";
        return 1;
    }
    // The program's own name in argv[0] is left out.
    std::vector<std::string> args(argv + 1, argv + argc);
    st::GameOptions options;
    try {
        options = st::GameOptions::Parse(args);
    } catch (const st::UsageError& e) {
        std::cerr << "sticktower: " << e.what() << '\n';
        return 2;
    }
    if (options.help) {
        std::cout << st::GameOptions::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << "sticktower " << ST_VERSION << '\n';  // the project's version, set by the build
        return 0;
    }
    return st::RunGame(options);
}
