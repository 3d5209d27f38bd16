/*
 * Holds the process's single cast record behind a mutex and derives from it which catalogue
 * characters are wanted.
 */
#include "stage/cast_state.h"

#include <algorithm>

#include "main/catalogue.h"

namespace wob {

CastLock lock_cast_state() {
  static std::mutex mutex;
  static CastState state;
  return CastLock(mutex, state);
}

std::vector<std::string> wanted_characters() {
  // The temporary handle unlocks at the end of this statement, so the catalogue is walked without
  // the lock.
  std::vector<std::string> away = lock_cast_state()->away;
  std::vector<std::string> wanted;
  for (const CharacterRow& row : catalogue())
    if (std::find(away.begin(), away.end(), row.id) == away.end()) wanted.emplace_back(row.id);
  return wanted;
}

}  // namespace wob
