#pragma once
// How the engine starts its threads. Every start goes through one function
// so that a refused start can be met wherever it happens: std::thread throws
// std::system_error when the system has no thread to give (address space,
// a process limit), and an exception that leaves a thread start unhandled
// ends the whole program, not only the download.
//
// Threads: the function is called from any engine thread and must be safe
// to call concurrently.
#include <cstdint>
#include <functional>
#include <thread>

// Which of the engine's threads is being started.
enum class EngineThread : int32_t {
  Manifest = 0,    // one per start: manifest, mirror check, the begin step
  Dispatcher = 1,  // one per download
  Range = 2,       // one per planned range, hand-over or split piece
  Repair = 3,      // one per repair of a damaged chunk
  HashPass = 4,    // the chunk digests beside the whole-file digest
};

// Returns a running thread for `body`, or throws std::system_error as the
// std::thread constructor does.
using ThreadStart = std::function<std::thread(EngineThread role, std::function<void()> body)>;

// The system's threads.
inline std::thread StartSystemThread(EngineThread, std::function<void()> body) { return std::thread(std::move(body)); }
