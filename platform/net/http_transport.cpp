/*
 * Carries HTTP calls over one libcurl multi handle that only the worker thread drives, apart from
 * wake-ups from other threads and the cleanup after the join. Send queues a call under the
 * transport's mutex and wakes the worker, whose loop takes the queues, starts and drops transfers,
 * lets libcurl move bytes and reports what ended. Each call has a mutex of its own guarding its
 * finished and abort flags, and every ending, whether success, failure, abort or refusal, goes
 * through IHttpTransport::Finish, which lets just the first one reach the callback.
 */
#include "platform/net/http_transport.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <map>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"

namespace tv::platform {
namespace {

// Several transports may start at the same time on different threads, so the process-wide libcurl
// setup is guarded by a once flag.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Zero must not reach libcurl, which reads a total time-out of 0 as no limit; zero and negative
// values become the fallback.
long Milliseconds(std::chrono::milliseconds value, std::chrono::milliseconds fallback) {
  return static_cast<long>((value.count() > 0 ? value : fallback).count());
}

// Text of nothing but blanks gives an empty string. For " a b\r\n", first is 1 and last is 3, so
// substr(1, 3) keeps "a b" with its inner space.
std::string Trim(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// One transfer on the worker.
struct CurlTransport::Worker {
  // Has no destructor that frees the raw handles: Finish closes the file, Release frees the easy
  // handle and header list, so a started transfer needs both. libcurl holds pointers to this
  // object, so it must stay at one address until Release.
  struct Transfer {
    std::shared_ptr<HttpCall> call;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::FILE* file = nullptr;
    bool fileFailed = false;
    bool tooLarge = false;
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};
  };

  // libcurl calls this on the worker during curl_multi_perform. Returning fewer bytes than were
  // offered makes it end the transfer with a write error; the flags set here tell Complete the
  // real cause.
  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer.response.bytesReceived += bytes;
    const std::size_t cap = transfer.call->request().maxBodyBytes;
    // The chunk is counted before the test. With a cap of 100 and 60 bytes received, a chunk of 50
    // makes 110 and is refused whole, while a chunk of 40 makes exactly 100 and passes.
    if (cap > 0 && transfer.response.bytesReceived > cap) {
      transfer.tooLarge = true;
      return 0;
    }
    if (transfer.file != nullptr) {
      if (std::fwrite(data, 1, bytes, transfer.file) != bytes) {
        transfer.fileFailed = true;
        return 0;
      }
      return bytes;
    }
    transfer.response.body.append(data, bytes);
    return bytes;
  }

  // libcurl hands over one whole header line per call. The split is at the first colon, so "Time:
  // 10:30" keeps "10:30" as its value, and the blank line ending the headers has no colon and is
  // skipped.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
      transfer.response.headers.clear();  // a redirect's or an interim response's headers
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
      transfer.response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return bytes;
  }

  // Null, with the call finished, when the transfer could not be set up.
  static std::unique_ptr<Transfer> Start(CURLM* multi, const std::shared_ptr<HttpCall>& call, const std::string& pem) {
    auto transfer = std::make_unique<Transfer>();
    transfer->call = call;
    const HttpRequest& request = call->request();
    if (!request.toFile.empty()) {
      std::error_code folderError;
      // The folder error is not reported here: if the folder is still missing, the open below
      // fails and gives the error text.
      if (request.toFile.has_parent_path()) std::filesystem::create_directories(request.toFile.parent_path(), folderError);
      transfer->file = std::fopen(request.toFile.c_str(), "wb");
      if (transfer->file == nullptr) {
        transfer->response.outcome = HttpOutcome::FileError;
        transfer->response.error = "Cannot open " + request.toFile.string() + ": " + std::strerror(errno);
        Finish(*transfer);
        return nullptr;
      }
    }
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, request.redirectProtocols.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    if (request.stallTimeout.count() > 0) {
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
      // Rounds up to whole seconds: 1500 ms gives 2499 / 1000 = 2. Rounding down would turn 500 ms
      // into 0, which switches the stall check off.
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>((request.stallTimeout.count() + 999) / 1000));
    }
    // Keeps libcurl from using signals for time-outs, which are unsafe in a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     Milliseconds(request.connectTimeout, HttpRequest::kDefaultConnectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request.totalTimeout, HttpRequest::kDefaultTotalTimeout));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!pem.empty()) {
      // The copy flag is needed because pem is a local of one pass of Run's loop and is gone long
      // before the transfer ends.
      curl_blob blob{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
      curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // Lets Run get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // NOBODY also tells libcurl not to wait for a body, which a HEAD response announces but does
    // not send.
    if (request.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH" ||
        request.method == "MERGE") {
      // The size has to be set before COPYPOSTFIELDS, which uses it to know how much to copy;
      // otherwise a body would be cut at its first NUL byte.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
      // Setting post fields switches the handle to POST, so any other method's name is put back
      // here.
      if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    for (const auto& [name, value] : request.headers) {
      transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
    }
    // libcurl does not copy the list, so it stays in the transfer until Release.
    if (transfer->headerList != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    curl_multi_add_handle(multi, easy);
    return transfer;
  }

  // Must run before Release, since the status is read from the easy handle. The file and size
  // flags are tested before the code because libcurl reports both merely as a write error.
  static void Complete(Transfer& transfer, CURLcode code) {
    HttpResponse& response = transfer.response;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    // Bytes may still sit in the stdio buffer, so a full disk can show up only at this flush.
    if (transfer.file != nullptr && std::fflush(transfer.file) != 0) transfer.fileFailed = true;
    if (transfer.fileFailed) {
      response.outcome = HttpOutcome::FileError;
      response.error = "Cannot write " + transfer.call->request().toFile.string();
    } else if (transfer.tooLarge) {
      response.outcome = HttpOutcome::ConnectionError;
      response.bodyTooLarge = true;
      response.body.clear();
      response.error = "The response body is larger than the limit of " +
                       std::to_string(transfer.call->request().maxBodyBytes) + " bytes";
    } else if (code == CURLE_OK) {
      response.outcome = HttpOutcome::Completed;
    } else {
      response.outcome = HttpOutcome::ConnectionError;
      response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      response.error = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
    }
    Finish(transfer);
  }

  static void Abort(Transfer& transfer, const char* why) {
    transfer.response.outcome = HttpOutcome::Aborted;
    transfer.response.error = why;
    Finish(transfer);
  }

  // Releases the transfer's resources and runs the callback once.
  static void Finish(Transfer& transfer) {
    // Closed before the callback, so the callback can open the finished file.
    if (transfer.file != nullptr) {
      std::fclose(transfer.file);
      transfer.file = nullptr;
    }
    IHttpTransport::Finish(*transfer.call, std::move(transfer.response));
  }

  // The order matters: a handle leaves the multi before its cleanup, and the header list is freed
  // once no handle uses it.
  static void Release(CURLM* multi, Transfer& transfer) {
    if (transfer.easy != nullptr) {
      curl_multi_remove_handle(multi, transfer.easy);
      curl_easy_cleanup(transfer.easy);
      transfer.easy = nullptr;
    }
    if (transfer.headerList != nullptr) {
      curl_slist_free_all(transfer.headerList);
      transfer.headerList = nullptr;
    }
  }
};

bool HttpCall::Abort() {
  IHttpTransport* transport = nullptr;
  {
    std::lock_guard lock(mutex_);
    // A repeated abort returns false even while the call is still unfinished.
    if (finished_ || abortRequested_) return false;
    abortRequested_ = true;
    transport = transport_;
  }
  // Called after the call's mutex is released, so the transport takes its own mutex without
  // holding both.
  if (transport != nullptr) transport->OnAbortRequested(shared_from_this());
  return true;
}

bool HttpCall::IsFinished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

bool HttpCall::AbortRequested() const {
  std::lock_guard lock(mutex_);
  return abortRequested_;
}

std::shared_ptr<HttpCall> IHttpTransport::MakeCall(HttpRequest request, HttpCall::Callback callback, bool bound) {
  auto call = std::make_shared<HttpCall>();
  call->request_ = std::move(request);
  call->callback_ = std::move(callback);
  if (bound) call->transport_ = this;
  return call;
}

// The finished flag is claimed under the lock, but the callback runs outside it: a callback that
// asks this call IsFinished() would otherwise deadlock.
bool IHttpTransport::Finish(HttpCall& call, HttpResponse&& response) {
  HttpCall::Callback callback;
  {
    std::lock_guard lock(call.mutex_);
    if (call.finished_) return false;
    call.finished_ = true;
    call.transport_ = nullptr;
    if (call.abortRequested_) {
      response.outcome = HttpOutcome::Aborted;
      response.error = "Request aborted";
    }
    callback = std::move(call.callback_);
  }
  if (!callback) return true;
  // An exception leaving the worker's thread function would terminate the process.
  try {
    callback(std::move(response));
  } catch (...) {
    Logger::Get().LogException(std::current_exception());
  }
  return true;
}

void CurlTransport::OnAbortRequested(const std::shared_ptr<HttpCall>& call) {
  {
    std::lock_guard lock(mutex_);
    // A call the worker has not taken yet is finished as aborted when it is taken.
    for (const auto& waiting : incoming_) {
      // No wake-up is needed here, as Send wakes the worker after queueing.
      if (waiting == call) return;
    }
    aborting_.push_back(call);
  }
  Wake();
}

CurlTransport::CurlTransport() = default;

CurlTransport::~CurlTransport() { Shutdown(); }

std::shared_ptr<HttpCall> CurlTransport::Send(HttpRequest request, HttpCall::Callback callback) {
  auto call = MakeCall(std::move(request), std::move(callback), true);
  bool refused = false;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      refused = true;
    } else {
      incoming_.push_back(call);
      if (!started_) {
        GlobalInit();
        // Set before the thread starts, because Run reads multi_ without the lock.
        multi_ = curl_multi_init();
        started_ = true;
        worker_ = std::thread([this] { Run(); });
      }
    }
  }
  // Done outside the lock, so the callback may itself call Send.
  if (refused) {
    Worker::Transfer transfer;
    transfer.call = call;
    Worker::Abort(transfer, "The transport has shut down");
    return call;
  }
  Wake();
  return call;
}

// Takes mutex_, so callers must have let go of it. A wake-up sent while the worker is not polling
// makes its next poll return at once.
void CurlTransport::Wake() {
  std::lock_guard lock(mutex_);
  if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool CurlTransport::IsRunning() const {
  std::lock_guard lock(mutex_);
  return started_ && !stopping_;
}

void CurlTransport::SetTrustedCertificatesForTesting(std::string pem) {
  std::lock_guard lock(mutex_);
  trustedPem_ = std::move(pem);
}

void CurlTransport::Shutdown() {
  std::lock_guard shutdownLock(shutdownMutex_);
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !worker_.joinable()) return;
    stopping_ = true;
  }
  Wake();
  // Joined without mutex_, which the worker needs to see stopping_. The multi handle is cleaned up
  // only after this, when no transfer uses it.
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(mutex_);
  if (multi_ != nullptr) {
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
  }
}

void CurlTransport::Run() {
  auto* multi = static_cast<CURLM*>(multi_);
  // The raw pointer keys stay valid because each Transfer holds a shared_ptr to its call.
  std::map<HttpCall*, std::unique_ptr<Worker::Transfer>> active;
  auto drop = [&](HttpCall* call, const char* why) {
    auto found = active.find(call);
    if (found == active.end()) return;
    Worker::Release(multi, *found->second);
    Worker::Abort(*found->second, why);
    active.erase(found);
  };
  for (;;) {
    std::deque<std::shared_ptr<HttpCall>> incoming;
    std::vector<std::weak_ptr<HttpCall>> aborting;
    std::string pem;
    bool stopping;
    {
      // Queues and stop flag are read under one lock. Send refuses calls once stopping_ is set, so
      // a pass that sees it also holds the last queued calls and none is left without a callback.
      std::lock_guard lock(mutex_);
      incoming.swap(incoming_);
      aborting.swap(aborting_);
      pem = trustedPem_;
      stopping = stopping_;
    }
    for (auto& call : incoming) {
      const bool abortedAlready = call->AbortRequested();
      if (abortedAlready || stopping) {
        Worker::Transfer transfer;
        transfer.call = call;
        Worker::Abort(transfer, abortedAlready ? "Request aborted" : "The transport has shut down");
        continue;
      }
      if (auto transfer = Worker::Start(multi, call, pem)) active.emplace(call.get(), std::move(transfer));
    }
    for (auto& weak : aborting) {
      // A call that completed in the meantime is either gone or not in the map, and drop ignores
      // it.
      if (auto call = weak.lock()) drop(call.get(), "Request aborted");
    }
    if (stopping) {
      while (!active.empty()) drop(active.begin()->first, "The transport has shut down");
      return;
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Worker::Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
      const CURLcode code = message->data.result;
      auto found = active.find(transfer->call.get());
      // Taken out of the map first, so the transfer outlives its entry until Complete and Release
      // are done.
      std::unique_ptr<Worker::Transfer> owned = std::move(found->second);
      active.erase(found);
      Worker::Complete(*owned, code);
      Worker::Release(multi, *owned);
    }
    // Returns early on socket activity, a libcurl timer or a wake-up; 500 ms is just the longest
    // wait.
    curl_multi_poll(multi, nullptr, 0, 500, nullptr);
  }
}

}  // namespace tv::platform
