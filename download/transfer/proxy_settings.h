#pragma once
// The engine's proxy settings and how a transfer takes them.
// Plain value; ApplyProxy touches only the handle it is given.
#include <curl/curl.h>

#include <string>

struct ProxySettings {
  int enabled = 0;
  int kind = 0;  // 0 HTTP, 1 SOCKS5; any other kind sets no proxy type
  std::string host;
  std::string port;
  std::string user;
  std::string password;
};

// Nothing unless enabled: proxy type, "host:port" and "user:password".
void ApplyProxy(CURL* handle, const ProxySettings& proxy);
