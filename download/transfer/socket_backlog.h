#pragma once
// How many bytes a transfer's connection has received that nobody has read
// yet: what the mirror sent ahead of the transfer's position and that is
// already here. A range cut short asks its mirror again for the shorter
// range only once this is empty, so bytes on their way are used, not thrown
// away (range_transfer.h).
//
// Threads: any thread, for a socket it may use (a transfer's own worker).
#include <curl/curl.h>

#include <cstddef>

// 0 also when the system cannot tell.
size_t SocketBacklog(curl_socket_t socket);
