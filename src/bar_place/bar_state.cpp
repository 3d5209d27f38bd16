/*
 * Copies each placement record in or out under that record's own mutex, so a reader gets a whole
 * record, though two records read in turn may date from different moments.
 */
#include "bar_place/bar_state.h"

#include <utility>

namespace wob::bar {

PlaceRequest BarState::request() const {
  std::lock_guard lock(request_lock_);
  return request_;
}

// Both fields change under one lock, so request() cannot pair a new dock with the old length.
void BarState::set_request(std::string dock, double length) {
  std::lock_guard lock(request_lock_);
  request_.dock = std::move(dock);
  request_.length = length;
}

SavedPoint BarState::saved() const {
  std::lock_guard lock(saved_lock_);
  return saved_;
}

void BarState::set_saved(SavedPoint saved) {
  std::lock_guard lock(saved_lock_);
  saved_ = saved;
}

std::optional<Point> BarState::applied() const {
  std::lock_guard lock(applied_lock_);
  return applied_;
}

void BarState::set_applied(Point top_left) {
  std::lock_guard lock(applied_lock_);
  applied_ = top_left;
}

}  // namespace wob::bar
