#pragma once
// Waiting for a freshly started server to accept connections.
//
// Threads: free functions without shared state.
#include <chrono>
#include <functional>
#include <string>

namespace testfarm {

// Connects to address:port until a connection succeeds (true), `gave_up`
// returns true (the server died) or `timeout` passes (false).
bool WaitUntilListening(const std::string& address, int port, std::chrono::milliseconds timeout,
                        const std::function<bool()>& gave_up);

// Polls `ready` until it returns true (true), `gave_up` returns true
// (false) or `timeout` passes (false).
bool WaitUntil(const std::function<bool()>& ready, const std::function<bool()>& gave_up,
               std::chrono::milliseconds timeout);

// One connection attempt with a short time-out.
bool CanConnect(const std::string& address, int port);

}  // namespace testfarm
