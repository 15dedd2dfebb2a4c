#include "download/transfer/range_transfer.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "download/transfer/range_plan.h"
#include "download/transfer/socket_backlog.h"

namespace {
constexpr long kHttpPartialContent = 206;
}  // namespace

bool IsDroppedConnection(int32_t transfer_result) {
  switch (static_cast<CURLcode>(transfer_result)) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return true;
    default:
      return false;
  }
}

void ApplyFileTransferOptions(CURL* handle, const std::string& url, const char* user_agent) {
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimitBytes);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedTimeSeconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, user_agent);
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  ApplySecureTransport(handle, url);
  FollowRedirectsFrom(handle, url);
}

RangeTransfer::RangeTransfer(DownloadItemPtr item, ITransferOwner& owner) : item_(std::move(item)), owner_(owner) {}

bool RangeTransfer::Configure(const ProxySettings& proxy, uint64_t file_size, const std::string& ca_file) {
  EnsureCurlReady();
  handle_.reset(curl_easy_init());
  if (!handle_) return false;
  CURL* h = handle_.get();
  item_->transfer_result.store(0);
  curl_easy_setopt(h, CURLOPT_URL, item_->url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &RangeTransfer::OnData);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &RangeTransfer::OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
  // A 4xx/5xx answer fails the range, so the dispatcher hands it to another
  // mirror instead of writing the error page.
  ApplyFileTransferOptions(h, item_->url, kRangeUserAgent);
  ApplyTrustedCa(h, ca_file);
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  const uint64_t last = item_->end.load();
  ranged_ = last <= file_size;
  if (ranged_) AimAt(item_->start, last);
  ApplyProxy(h, proxy);
  return true;
}

void RangeTransfer::AimAt(uint64_t first, uint64_t last) {
  char range[64];
  std::snprintf(range, sizeof range, "%" PRIu64 "-%" PRIu64, first, last);
  curl_easy_setopt(handle_.get(), CURLOPT_RANGE, range);
  request_first_ = first;
  request_last_ = last;
  body_started_ = false;
}

void RangeTransfer::Run() {
  DownloadItem& item = *item_;
  const CURLcode result = Perform();
  item.transfer_result.store(static_cast<int32_t>(result));
  item.end_tick.store(TickCountMs());
  item.ChangeStatus(E_Status_Runing, result == CURLE_OK ? E_Status_Succeed : E_Status_Fail);
  handle_.reset();
  item.transfer_running.store(false);

  owner_.OnTransferReturned(item_);

  if (result != CURLE_OK && item.status.load() != E_Status_StopByDispatch) {
    LogPrintf("Download_Internal ERROR ID(%d), Result(%d).\n", item.id, static_cast<int>(result));
  } else {
    LogPrintf("Download_Internal Finish (%d).\n", item.id);
  }
}

// The transfer runs in a multi handle of its own, which lets the worker
// look at its range between waits for data; libcurl's easy interface would
// keep it inside the transfer until the next block or progress report.
CURLcode RangeTransfer::Perform() {
  CURL* easy = handle_.get();
  CurlMulti multi{curl_multi_init()};
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return curl_easy_perform(easy);
  const CURLcode result = PerformEach(multi.get());
  curl_multi_remove_handle(multi.get(), easy);
  return result;
}

CURLcode RangeTransfer::PerformEach(CURLM* multi) {
  CURL* easy = handle_.get();
  for (;;) {
    int running = 0;
    const CURLMcode step = curl_multi_perform(multi, &running);
    // As libcurl's own easy transfer reports a failure of its multi handle.
    if (step != CURLM_OK) return step == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT;
    if (running == 0) {
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
      }
      return CURLE_OK;
    }
    // Its last byte is written: nothing more is wanted from this request.
    if (CutRangeComplete()) return CURLE_OK;
    const size_t ahead = PublishReceivedAhead();
    // Bytes already here are the range's own (the cut keeps them): they are
    // read first, and the request is dropped once little is left in flight.
    if (CutBelowRequest() && ahead <= kDroppableBacklog) {
      curl_multi_remove_handle(multi, easy);
      AskAgainAfterCut();
      if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
      continue;
    }
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(kCutCheckMs), nullptr);
  }
}

size_t RangeTransfer::PublishReceivedAhead() {
  curl_socket_t socket = CURL_SOCKET_BAD;
  curl_easy_getinfo(handle_.get(), CURLINFO_ACTIVESOCKET, &socket);
  const size_t ahead = SocketBacklog(socket);
  item_->received_ahead.store(ahead);
  return ahead;
}

bool RangeTransfer::CutBelowRequest() const {
  // A range stopped by the dispatcher or the engine asks for nothing more.
  if (!ranged_ || !body_started_ || item_->status.load() != E_Status_Runing) return false;
  long code = 0;
  curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &code);
  if (code != kHttpPartialContent) return false;
  const uint64_t last = item_->end.load();
  return last < request_last_ && item_->current.load() <= last;
}

bool RangeTransfer::CutRangeComplete() const {
  const uint64_t last = item_->end.load();
  return ranged_ && last < request_last_ && item_->current.load() > last;
}

void RangeTransfer::AskAgainAfterCut() {
  const uint64_t first = item_->current.load();
  const uint64_t last = item_->end.load();
  LogPrintf("Download_Internal : range ID(%d) was cut at %" PRIu64 "; asking for %" PRIu64 "-%" PRIu64 " only.\n",
            item_->id, last, first, last);
  AimAt(first, last);
  item_->BeginRun(TickCountMs());
}

size_t RangeTransfer::OnData(char* data, size_t size, size_t count, void* self) {
  return static_cast<RangeTransfer*>(self)->Write(data, size * count);
}

int RangeTransfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const int32_t status = static_cast<RangeTransfer*>(self)->item_->status.load();
  return (status == E_Status_StopByDispatch || status == E_Status_Fail) ? 1 : 0;
}

// A server that ignores the Range header answers 200 with the file from its
// first byte; the body then starts at position 0, not at the range start.
uint64_t RangeTransfer::BodyStart() const {
  long code = 0;
  curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &code);
  return code == kHttpPartialContent ? request_first_ : 0;
}

size_t RangeTransfer::Write(const char* data, size_t size) {
  if (!body_started_) {
    body_started_ = true;
    body_position_ = BodyStart();
  }
  DownloadItem& item = *item_;
  // Only this worker moves `current`, so it can be read before the lock.
  const uint64_t current = item.current.load();
  // Bytes before the range (a whole-file answer) are read past, not written.
  const size_t skip = body_position_ < current ? static_cast<size_t>(std::min<uint64_t>(size, current - body_position_)) : 0;
  body_position_ += size;
  if (skip == size) {
    // Data is arriving, only not ours yet: the range is not stalled.
    const uint32_t now = TickCountMs();
    item.NoteArrival(now, size);
    item.last_data_tick.store(now);
    return size;
  }

  AutoMutex lock(owner_.FileMutex());
  // Nothing is written without the mutex; the short count ends the transfer.
  if (lock.timed_out()) return 0;
  // A range stopped by the engine writes nothing more, even before its
  // transfer notices at the next progress report.
  if (item.status.load() == E_Status_StopByDispatch) return 0;
  const uint64_t last = item.end.load();
  const size_t n = BytesThatFit(current, last, size - skip);
  const size_t written = owner_.WriteAt(current, data + skip, n);
  // Only what reached the file counts: a range never skips bytes it lost.
  item.current.store(current + written);

  const uint32_t now = TickCountMs();
  item.NoteArrival(now, size);
  const uint32_t elapsed = now - item.last_data_tick.load();
  if (elapsed != 0) item.speed.store(static_cast<uint32_t>(static_cast<uint64_t>(n) * 1000u / elapsed));
  item.last_data_tick.store(now);
  // Anything short of the whole block ends the transfer (libcurl reports a
  // write error): the range is full, or the download no longer runs.
  return skip + written;
}
