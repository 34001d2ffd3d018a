/*
 * Passes the arguments to startProgram, which does not return.
 */
#include "run/start.h"

int main(int argc, char** argv) { zarvel::run::startProgram(argc, argv); }
