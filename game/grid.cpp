/*
 * Each source seeds one generator, which copies of the source share through the pointer.
 */
#include "game/grid.h"

#include <memory>
#include <random>

RandomSource defaultRandomSource() {
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}
