/*
 * Asks the kernel through FIONREAD how many bytes wait unread, without consuming them.
 */
#include <sys/ioctl.h>

#include "download/transfer/socket_backlog.h"

size_t SocketBacklog(curl_socket_t socket) {
  if (socket == CURL_SOCKET_BAD) return 0;
  int pending = 0;
  if (::ioctl(socket, FIONREAD, &pending) != 0 || pending < 0) return 0;
  return static_cast<size_t>(pending);
}
