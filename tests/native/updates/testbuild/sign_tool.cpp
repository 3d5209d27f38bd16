// update_test_sign <version> <file>: prints the signature text of a release of <file> as
// <version>, made with the test build's release key.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "signing.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: update_test_sign <version> <file>\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "update_test_sign: cannot read %s\n", argv[2]);
    return 1;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::printf("%s\n", wob::updates::testing::TestKey(1).sign(wob::updates::testing::bytes_of(bytes), argv[1]).c_str());
  return 0;
}
