// make_synthetic_mib PATH NODES: writes a generated MIB database of at least
// NODES nodes (see synthetic_mib.h), for the whole-process benchmarks of the
// tool and the desktop program on databases larger than any real set at hand.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "synthetic_mib.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_synthetic_mib PATH NODES\n");
    return 2;
  }
  try {
    size_t nodes = writeSyntheticMib(argv[1], std::strtoull(argv[2], nullptr, 10));
    std::printf("%zu nodes written to %s\n", nodes, argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_synthetic_mib: %s\n", e.what());
    return 1;
  }
  return 0;
}
