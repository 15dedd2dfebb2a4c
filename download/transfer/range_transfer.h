#pragma once
// One ranged HTTP(S) transfer: the libcurl handle of a DownloadItem, its write
// and progress callbacks, and the worker body that runs it.
//
// A range the dispatcher cuts short (its end lowered while it runs) is not
// left to run into its old end: the mirror would keep sending what it was
// asked for, and everything it had pushed past the new end when the transfer
// stopped there would be fetched for nothing. Once the connection holds no
// unread bytes (those are on their way and are used), the transfer drops the
// request and asks again for exactly the rest of its shortened range, so the
// mirror sends no byte past the cut and the range ends quietly at its new end.
//
// Threads: the owner thread makes and configures a RangeTransfer and then
// moves it to the item's worker thread, which calls Run once; the callbacks
// run on that worker thread. The owner's methods are called from there.
#include <cstdint>
#include <memory>
#include <string>

#include "common/system/auto_mutex.h"
#include "download/transfer/curl_handle.h"
#include "download/transfer/item_table.h"
#include "download/transfer/proxy_settings.h"

// What a transfer needs from the engine that owns it.
class ITransferOwner {
 public:
  virtual ~ITransferOwner() = default;
  // The mutex "Download_File", held around every block's write.
  virtual NamedMutex& FileMutex() = 0;
  // The write step, called with the file mutex held: writes `size` bytes at
  // `offset` unless the download no longer runs, counts them and reports
  // progress. Returns the bytes written (0 when nothing was written).
  virtual size_t WriteAt(uint64_t offset, const char* data, size_t size) = 0;
  // The transfer has returned: status, result and end tick are set and the
  // item no longer counts as running. Runs the completion check.
  virtual void OnTransferReturned(const DownloadItemPtr& item) = 0;
};

// True for a libcurl result that means the connection was lost after it was
// made (cut mid-body, reset, nothing answered), not a refusal, an error
// answer or a time-out.
bool IsDroppedConnection(int32_t transfer_result);

// Range transfers tell servers who they are with this user agent.
constexpr char kRangeUserAgent[] = "Downloader";
// A transfer that receives less than 1 byte/s for 5 s gives up, and none
// runs longer than 20,000 s.
constexpr long kLowSpeedLimitBytes = 1;
constexpr long kLowSpeedTimeSeconds = 5;
constexpr long kTransferTimeoutSeconds = 20000;
// libcurl's receive buffer: large blocks mean few callbacks (and few writes
// under the file mutex) on fast links.
constexpr long kReceiveBufferBytes = 256 * 1024;
// How often a running transfer looks whether its range was cut, so that it
// asks again before the mirror sends its next burst past the cut.
constexpr long kCutCheckMs = 20;
// A cut transfer drops its request (and what is in flight with it) only
// when no more than this is waiting unread on its connection.
constexpr size_t kDroppableBacklog = 16 * 1024;

// Options every file transfer of the engine shares (ranges and the
// manifest), for a handle whose URL is `url`: signals off (the handle runs on
// an engine thread), the low-speed and total bounds above, `user_agent`,
// redirects followed as FollowRedirectsFrom allows (never from https to
// http), an error answer failing the transfer (an error page is not file
// data), and the secure transport of curl_handle.h (http and https only,
// verified TLS peers).
void ApplyFileTransferOptions(CURL* handle, const std::string& url, const char* user_agent);

class RangeTransfer {
 public:
  RangeTransfer(DownloadItemPtr item, ITransferOwner& owner);
  RangeTransfer(const RangeTransfer&) = delete;
  RangeTransfer& operator=(const RangeTransfer&) = delete;

  // Makes the handle and sets every option (`ca_file`: ApplyTrustedCa);
  // false when libcurl made none.
  bool Configure(const ProxySettings& proxy, uint64_t file_size, const std::string& ca_file = std::string());

  // The worker body: runs the transfer to its end, sets the item's final
  // status (unless the dispatcher set one meanwhile), releases the handle and
  // reports to the owner.
  void Run();

  const DownloadItemPtr& Item() const { return item_; }

 private:
  static size_t OnData(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  size_t Write(const char* data, size_t size);
  uint64_t BodyStart() const;
  // Asks for bytes first..last of the file with the next request.
  void AimAt(uint64_t first, uint64_t last);
  // Runs the request to its end, asking again after a cut; libcurl's result.
  CURLcode Perform();
  CURLcode PerformEach(CURLM* multi);
  // The range was cut below what the running request asked for, and the
  // mirror has answered with the range (not the whole file).
  bool CutBelowRequest() const;
  bool CutRangeComplete() const;
  void AskAgainAfterCut();
  // Stores in the item, and returns, the bytes its connection holds unread.
  size_t PublishReceivedAhead();

  DownloadItemPtr item_;
  ITransferOwner& owner_;
  CurlEasy handle_;
  // Worker thread only: the bytes the running request asked for (a request
  // without a range asks for the whole file), and the file position of its
  // next body byte.
  bool ranged_ = false;
  uint64_t request_first_ = 0;
  uint64_t request_last_ = 0;
  uint64_t body_position_ = 0;
  bool body_started_ = false;
};
