// linkfold-cli: the catalogue and the page from the command line.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv)
{
    // Standard error is written a line at a time, not piece by piece: a
    // report of many lines costs one write each.
    std::setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
    std::cerr.unsetf(std::ios_base::unitbuf);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = linkfold::cli::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "linkfold-cli: cannot write to standard output\n";
        return 2;  // the result did not arrive: nothing done
    }
    return status;
}
