/*
 * Builds one shell command line that has openssl create an authority and a server certificate
 * signed by it, then reports the resulting paths.
 */
#include "testing/farm/tls_certificate.h"

#include <cstdlib>

namespace testfarm {

bool MakeTestCertificates(const std::string& dir, const std::vector<std::string>& addresses,
                          TestCertificates* made) {
  // The first address becomes the certificate's common name, so the list must not be empty.
  if (addresses.empty()) return false;
  std::string names;
  for (const std::string& address : addresses) names += (names.empty() ? "IP:" : ",IP:") + address;
  const std::string commands =
      "cd '" + dir + "' && "
      "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=NorvikTestCA && "
      "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=" + addresses.front() +
      " && printf 'subjectAltName=" + names + "\\n' > san.ext && "
      "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
      "-extfile san.ext";
  // The parentheses make the redirection cover every command, and the && chain turns any failing
  // step into a non-zero status, which leaves *made untouched.
  if (std::system(("(" + commands + ") >/dev/null 2>&1").c_str()) != 0) return false;
  made->ca_file = dir + "/ca.pem";
  made->certificate_file = dir + "/server.pem";
  made->key_file = dir + "/server.key";
  return true;
}

}  // namespace testfarm
