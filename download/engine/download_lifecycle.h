#pragma once
// The lifecycle of an engine's downloads as one value: the phase, the state
// and error the window reads, and the error a give-up leaves for the final
// check. Every change is one of the moves below, and which move is allowed
// from which phase is one table (NextPhase), so a reader sees the whole
// lifecycle in one place:
//
//   Idle / Finished / Failed / Stopped --Begin--> Loading
//   any --Reserve--> Starting --BeginReserved--> Loading
//   Loading --Transfer--> Transferring --Repair--> Repairing
//   Transferring / Repairing --GiveUp--> GivenUp
//   Loading / Transferring / Repairing / GivenUp --Finish--> Finished
//   Starting / Loading / Transferring / Repairing / GivenUp --Fail--> Failed
//   any --Stop--> Stopped
//
// The end is decided once: the first Finish or Fail wins whole (state, error
// and the end event its caller sends); a later one finds the download ended
// and changes nothing. A start made inside the event callback reserves the
// engine (Starting) before its own thread sets up; a Stop that lands
// meanwhile moves it to Stopped, and the reserved start then finds its
// reservation gone and does nothing.
//
// Threads: every method may be called from any thread. Moves and the
// outcome change under one mutex, a leaf (nothing else is taken while it is
// held). The phase is also published in atomics, so the checks made on every
// write and progress report take no lock.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "download/core/download_types.h"

enum class DownloadPhase : int32_t {
  Idle = 0,          // made; nothing started yet
  Starting = 1,      // a start made inside the event callback, its thread not set up yet
  Loading = 2,       // manifest, mirror check, package file (the manifest thread)
  Transferring = 3,  // ranges running
  Repairing = 4,     // ranges running, damaged chunks among them
  GivenUp = 5,       // no mirror can take a failed range: the final check decides
  Finished = 6,      // ended: state 5, event 5
  Failed = 7,        // ended: state 4 (3 for a manifest too new), event 4
  Stopped = 8,       // Stop: no further event, no further work
};

enum class LifecycleMove : int32_t {
  Begin,          // a start on the owner's thread, the earlier run stopped and joined
  Reserve,        // a start inside the event callback: the earlier run stops
  BeginReserved,  // that start's thread takes over (only the latest reservation)
  Transfer,       // the ranges start
  Repair,         // repairs of damaged chunks start
  GiveUp,         // the dispatcher found no mirror for a failed range
  Finish,
  Fail,
  Stop,
};

// The table: the phase that `move` leads to from `from`, or nothing when the
// move is refused there.
std::optional<DownloadPhase> NextPhase(DownloadPhase from, LifecycleMove move);

class DownloadLifecycle {
 public:
  DownloadLifecycle() = default;
  DownloadLifecycle(const DownloadLifecycle&) = delete;
  DownloadLifecycle& operator=(const DownloadLifecycle&) = delete;

  // Loading, with the state and error of the earlier run cleared.
  bool Begin();
  // Starting; returns the reservation that BeginReserved must name.
  uint64_t Reserve();
  // Loading, as Begin, when `reservation` is still the latest and no Stop
  // came since.
  bool BeginReserved(uint64_t reservation);
  bool StartTransfers();
  // True when the download is (now) repairing.
  bool StartRepairs();
  // GivenUp, with the error the final check ends with: a repair failure
  // while repairing, else a dispatch failure.
  bool GiveUp();
  // The end: Finished with `error` (NoError, or NoNeedDownload for a target
  // that was already complete) or Failed with `error` (empty: the error
  // the load step set, or a give-up's). True when this call ended it.
  bool Finish(DownloadError error);
  bool Fail(std::optional<DownloadError> error);
  void Stop();

  // The load step's outcome before the end; ignored outside Loading.
  void SetLoadError(DownloadError error);
  void SetLoadState(DownloadState state);

  DownloadPhase Phase() const { return phase_.load(); }
  // Ranges and repairs may write (Transferring or Repairing).
  bool Transferring() const;
  // What IsRunning reports: started and neither ended, given up nor stopped.
  bool Running() const;
  bool Ended() const;
  // True while Starting or Stopped: the work of the run that was stopped
  // ends early, and no event leaves. Handed to the long waits (mirror
  // check, hash pass, manifest transfer) that poll a flag.
  const std::atomic<bool>& StopFlag() const { return stop_flag_; }
  bool Silenced() const { return stop_flag_.load(); }

  DownloadState State() const;
  DownloadError Error() const;

 private:
  // Applies `move` under the lock; false (nothing changed) when refused.
  bool MoveLocked(LifecycleMove move);
  void ClearOutcomeLocked();

  mutable std::mutex mutex_;
  std::atomic<DownloadPhase> phase_{DownloadPhase::Idle};
  std::atomic<bool> stop_flag_{false};
  uint64_t reservation_ = 0;
  DownloadState state_ = DownloadState::Idle;
  DownloadError error_ = DownloadError::NoError;
  std::optional<DownloadError> give_up_error_;
};
