// The check, the background fetch and the install of the update loop.
#include <string>

#include "updates/loop.h"
#include "updates/request.h"

namespace wob::updates {

Result<std::optional<live::Release>> UpdateLoop::check_update(bool bad, milliseconds timeout) {
  auto updater = make_updater(config_, config_.keys[0], bucket(), bad, timeout);
  if (!updater) return error(updater.error());
  auto found = updater->check();
  const uint64_t now = env_.unix_now();
  state_.last_check = found ? now : (now > kFailedCheckSetBack ? now - kFailedCheckSetBack : 1);
  save();
  return found;
}

void UpdateLoop::fetch_update(bool bad) {
  auto found = check_update(bad, kBackgroundTimeout);
  if (!found) return;
  if (!found->has_value()) {
    if (state_.pending) clear_pending_update();
    return;
  }
  const live::Release& release = *found.value();
  const uint64_t now = env_.unix_now();
  if (release.version == state_.gave_up.version && now >= state_.gave_up.at && now - state_.gave_up.at <= kGiveUpPeriod)
    return;
  if (state_.pending && state_.pending->version == release.version) return;

  auto bound = verify_update(config_, release, bucket());
  if (!bound) return;
  auto bytes = bound->updater.download(bound->release);
  if (!bytes) return;
  if (!bound->updater.verify(bound->release, bytes.value())) return;
  if (!store_package(bytes.value())) return;
  state_.pending = PendingUpdate{bound->release.version, bound->release.manifest, 0};
  save();
}

void UpdateLoop::install_update(bool bad_start) {
  if (!state_.pending) return;
  auto found = check_update(bad_start, kInstallCheckTimeout);
  if (found && (!found->has_value() || found.value()->version != state_.pending->version)) {
    clear_pending_update();
    return;
  }
  if (state_.pending->tries >= kInstallTries) {
    state_.gave_up = GaveUp{state_.pending->version, env_.unix_now()};
    clear_pending_update();
    return;
  }

  auto updater = make_updater(config_, config_.keys[0], 0, false, kBackgroundTimeout);
  if (!updater) return;
  // The stored manifest is checked again as a fresh release: a damaged or older record, a package
  // that changed on disk or a key that is no longer built in drops the pending update.
  auto release = updater->release_from_manifest(state_.pending->json);
  if (!release || release->version != state_.pending->version) return clear_pending_update();
  auto bound = verify_update(config_, release.value(), 0);
  if (!bound) return clear_pending_update();
  auto text = env_.files->read(paths_.package);
  if (!text) return clear_pending_update();
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  if (!bound->updater.verify(bound->release, bytes)) return clear_pending_update();

  if (!bad_start) env_.sleep(kPauseBeforeInstall);
  ++state_.pending->tries;
  if (state_.boot_starts > 0) --state_.boot_starts;
  save();
  if (!bound->updater.install(bytes)) return;  // tried again at the next start or idle install
  // The installed package is done with: left pending, the next offline start would put the same
  // (or, after a later update, an older) package over the program again.
  clear_pending_update();
  relaunch_asked_ = true;
  env_.relaunch();
}

Status UpdateLoop::store_package(std::span<const uint8_t> bytes) {
  return env_.files->write_atomically(paths_.package,
                                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void UpdateLoop::clear_pending_update() {
  state_.pending.reset();
  (void)env_.files->remove(paths_.package);
  save();
}

}  // namespace wob::updates
