// Two programs play each other only when their rules hashes agree, so every build of
// one version must compute the same: Linux, Windows (this test runs under Wine too)
// and the page (tests/web/page_test.mjs holds it to tests/tools/rules_hash.cpp).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "net/rules_hash.h"

namespace daxo::net {
namespace {

// Changes only with a change of the rules, of the state's fields or of the hash
// itself: a deliberate change, after which older builds no longer play this one.
constexpr uint64_t kRulesHash = 0x77903cf3869bb674;

TEST(RulesHash, IsTheSameOnEveryPlatformAndCompiler) {
  const uint64_t hash = RulesHash();
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  EXPECT_EQ(hash, kRulesHash) << "this build's rules hash is " << text;
  EXPECT_EQ(RulesHash(), hash) << "a second run of the same match hashed otherwise";
}

}  // namespace
}  // namespace daxo::net
