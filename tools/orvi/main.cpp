// orvi: the command-line tool of the Orvi colorimeter.
#include <iostream>

#include "tools/orvi/app.h"

int main(int argc, char **argv)
{
    return orvi::tool::RunOrvi(argc, argv, std::cout, std::cerr);
}
