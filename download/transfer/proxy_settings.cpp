/*
 * Turns the settings into libcurl options, the proxy type first and then the address and login
 * built in one shared buffer.
 */
#include "download/transfer/proxy_settings.h"

#include <cstdio>

namespace {
constexpr size_t kProxyTextSize = 260;
}  // namespace

void ApplyProxy(CURL* handle, const ProxySettings& proxy) {
  if (!proxy.enabled) return;
  if (proxy.kind == 0) {
    curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  } else if (proxy.kind == 1) {
    curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_SOCKS5));
  } else {
    // Leaves before the address is set, so an unknown kind changes nothing on the handle.
    return;
  }
  char text[kProxyTextSize];
  std::snprintf(text, sizeof text, "%s:%s", proxy.host.c_str(), proxy.port.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXY, text);  // libcurl copies option strings
  std::snprintf(text, sizeof text, "%s:%s", proxy.user.c_str(), proxy.password.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, text);
}
