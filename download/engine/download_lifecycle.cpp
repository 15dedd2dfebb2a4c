/*
 * Puts every change of phase through one table while the mutex is held: a public move locks,
 * MoveLocked asks NextPhase, and only an accepted move goes on to touch the state and errors. The
 * questions about the phase read the atomic without the lock, while State and Error take it.
 */
#include "download/engine/download_lifecycle.h"

namespace {

using P = DownloadPhase;

bool OneOf(P phase, std::initializer_list<P> phases) {
  for (const P candidate : phases) {
    if (phase == candidate) return true;
  }
  return false;
}

}  // namespace

std::optional<DownloadPhase> NextPhase(DownloadPhase from, LifecycleMove move) {
  switch (move) {
    case LifecycleMove::Begin:
      if (OneOf(from, {P::Idle, P::Finished, P::Failed, P::Stopped})) return P::Loading;
      break;
    // Accepted from every phase, as is Stop, which is why Reserve and Stop below ignore the result
    // of MoveLocked.
    case LifecycleMove::Reserve:
      return P::Starting;
    case LifecycleMove::BeginReserved:
      if (from == P::Starting) return P::Loading;
      break;
    case LifecycleMove::Transfer:
      if (from == P::Loading) return P::Transferring;
      break;
    case LifecycleMove::Repair:
      // Repairing is accepted again, so a second StartRepairs during repairs also returns true.
      if (OneOf(from, {P::Transferring, P::Repairing})) return P::Repairing;
      break;
    case LifecycleMove::GiveUp:
      if (OneOf(from, {P::Transferring, P::Repairing})) return P::GivenUp;
      break;
    case LifecycleMove::Finish:
      // Loading: the target was already complete, nothing to fetch.
      if (OneOf(from, {P::Loading, P::Transferring, P::Repairing, P::GivenUp})) return P::Finished;
      break;
    case LifecycleMove::Fail:
      // Starting: the reserved start's thread could not be started.
      if (OneOf(from, {P::Starting, P::Loading, P::Transferring, P::Repairing, P::GivenUp})) return P::Failed;
      break;
    case LifecycleMove::Stop:
      return P::Stopped;
  }
  return std::nullopt;
}

bool DownloadLifecycle::MoveLocked(LifecycleMove move) {
  const std::optional<DownloadPhase> next = NextPhase(phase_.load(), move);
  if (!next) return false;
  phase_.store(*next);
  // Recomputed on every accepted move, so the Begin or BeginReserved that leads to Loading also
  // clears the flag a Stop or Reserve had set.
  stop_flag_.store(*next == P::Starting || *next == P::Stopped);
  return true;
}

void DownloadLifecycle::ClearOutcomeLocked() {
  state_ = DownloadState::Idle;
  error_ = DownloadError::NoError;
  give_up_error_.reset();
}

bool DownloadLifecycle::Begin() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!MoveLocked(LifecycleMove::Begin)) return false;
  ClearOutcomeLocked();
  return true;
}

uint64_t DownloadLifecycle::Reserve() {
  std::lock_guard<std::mutex> lock(mutex_);
  MoveLocked(LifecycleMove::Reserve);
  return ++reservation_;
}

bool DownloadLifecycle::BeginReserved(uint64_t reservation) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The number is compared first, so a stale start leaves the phase alone: after two Reserve calls
  // that returned 1 and 2, BeginReserved(1) fails although the phase is Starting, and
  // BeginReserved(2) is still accepted.
  if (reservation != reservation_ || !MoveLocked(LifecycleMove::BeginReserved)) return false;
  ClearOutcomeLocked();
  return true;
}

bool DownloadLifecycle::StartTransfers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return MoveLocked(LifecycleMove::Transfer);
}

bool DownloadLifecycle::StartRepairs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return MoveLocked(LifecycleMove::Repair);
}

bool DownloadLifecycle::GiveUp() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Read before the move, which overwrites the phase with GivenUp and would lose the difference
  // between the two errors.
  const bool repairing = phase_.load() == P::Repairing;
  if (!MoveLocked(LifecycleMove::GiveUp)) return false;
  give_up_error_ = repairing ? DownloadError::RepairFailError : DownloadError::DispatchFailError;
  return true;
}

bool DownloadLifecycle::Finish(DownloadError error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!MoveLocked(LifecycleMove::Finish)) return false;
  state_ = DownloadState::Finished;
  error_ = error;
  return true;
}

bool DownloadLifecycle::Fail(std::optional<DownloadError> error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!MoveLocked(LifecycleMove::Fail)) return false;
  // Without an argument the give-up's error comes next, and without that error_ keeps what
  // SetLoadError stored.
  if (error) {
    error_ = *error;
  } else if (give_up_error_) {
    error_ = *give_up_error_;
  }
  // A manifest that is too new keeps its configuration-error state.
  if (state_ != DownloadState::ConfigError) state_ = DownloadState::Failed;
  return true;
}

void DownloadLifecycle::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  MoveLocked(LifecycleMove::Stop);
}

void DownloadLifecycle::SetLoadError(DownloadError error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Tested under the lock that the moves take, so no move slips in between the test and the write;
  // once the phase is Stopped, a late load step changes nothing.
  if (phase_.load() == P::Loading) error_ = error;
}

void DownloadLifecycle::SetLoadState(DownloadState state) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (phase_.load() == P::Loading) state_ = state;
}

bool DownloadLifecycle::Transferring() const { return OneOf(phase_.load(), {P::Transferring, P::Repairing}); }

bool DownloadLifecycle::Running() const {
  // Starting counts as running although StopFlag is true in that phase; GivenUp does not, although
  // Finish and Fail are still accepted from it.
  return OneOf(phase_.load(), {P::Starting, P::Loading, P::Transferring, P::Repairing});
}

bool DownloadLifecycle::Ended() const { return OneOf(phase_.load(), {P::Finished, P::Failed}); }

DownloadState DownloadLifecycle::State() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

DownloadError DownloadLifecycle::Error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}
