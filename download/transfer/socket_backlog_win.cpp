#include "common/system/windows_headers.h"
// Winsock after <windows.h>: the lean <windows.h> does not pull in the old
// winsock.h, so the two do not clash.
#include <winsock2.h>

#include "download/transfer/socket_backlog.h"

size_t SocketBacklog(curl_socket_t socket) {
  if (socket == CURL_SOCKET_BAD) return 0;
  u_long pending = 0;
  if (::ioctlsocket(socket, FIONREAD, &pending) != 0) return 0;
  return static_cast<size_t>(pending);
}
