/*
 * Passes the arguments after the program name, and the standard streams, to daxo::replay::Main.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return daxo::replay::Main(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
