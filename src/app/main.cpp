/*
 * Passes the command line and the standard streams to sr::app::Main and returns its result as the
 * exit code.
 */
#include "app/command_line.h"

#include <iostream>

int main(int argc, char** argv) { return sr::app::Main(argc, argv, std::cout, std::cerr); }
