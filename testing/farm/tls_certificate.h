#pragma once
// TLS material for loopback test servers, made with the openssl command line:
// a certificate authority of its own and one server certificate that names
// every given address (subjectAltName IP entries), signed by it. A client
// that trusts only ca.pem (CURLOPT_CAINFO) verifies these servers with peer
// and host-name checks on, as it would a real one.
//
// Threads: any; the files live in the caller's folder.
#include <string>
#include <vector>

namespace testfarm {

struct TestCertificates {
  std::string ca_file;           // <dir>/ca.pem
  std::string certificate_file;  // <dir>/server.pem
  std::string key_file;          // <dir>/server.key
};

// Writes the files into `dir`; false when openssl failed.
bool MakeTestCertificates(const std::string& dir, const std::vector<std::string>& addresses,
                          TestCertificates* made);

}  // namespace testfarm
