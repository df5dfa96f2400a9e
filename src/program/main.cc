/*
 * Hands the arguments to `RunProgram`, whose result becomes the exit status.
 */
#include "program/dispatcher.h"

int main(int argc, char** argv) {
  return pincomp::RunProgram(argc, argv);
}
