// linkfold-cli: the catalogue and the page from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = linkfold::cli::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "linkfold-cli: cannot write to standard output\n";
        return 1;
    }
    return status;
}
