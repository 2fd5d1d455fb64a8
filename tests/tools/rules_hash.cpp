// Prints this build's rules hash, in hexadecimal: the page test and the Windows test
// compare it with their own program's.
#include <cinttypes>
#include <cstdio>

#include "net/rules_hash.h"

int main() {
  std::printf("%016" PRIx64 "\n", daxo::net::RulesHash());
  return 0;
}
