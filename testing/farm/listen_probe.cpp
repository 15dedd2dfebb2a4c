/*
 * Probes a TCP port by connecting to it, and repeats such probes until one succeeds, the caller
 * gives up or time runs out. WaitUntilListening is WaitUntil with CanConnect as its condition.
 */
#include "testing/farm/listen_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace testfarm {

bool CanConnect(const std::string& address, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &target.sin_addr);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0;
  // A non-blocking connect usually reports EINPROGRESS. The socket also becomes writable when the
  // attempt fails, so SO_ERROR must be read to tell success from refusal.
  if (!connected && errno == EINPROGRESS) {
    pollfd entry{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof(error);
    connected = poll(&entry, 1, 500) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  close(fd);
  return connected;
}

bool WaitUntil(const std::function<bool()>& ready, const std::function<bool()>& gave_up,
               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The deadline is checked only between rounds, so a slow ready call can overrun it. With a zero
  // timeout, ready is not called at all.
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    if (gave_up()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool WaitUntilListening(const std::string& address, int port, std::chrono::milliseconds timeout,
                        const std::function<bool()>& gave_up) {
  return WaitUntil([&] { return CanConnect(address, port); }, gave_up, timeout);
}

}  // namespace testfarm
