#include "platform/testing/loopback_server.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/engine/engine.hpp"

namespace tv::platform::testing {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("LoopbackServer: " + what); }

// The certificate is passed as both issuer and subject because it signs itself. Call this before
// X509_sign, since the signature covers the extensions.
void AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) Fail("cannot make a certificate extension");
  // X509_add_ext stores a copy (-1 appends it), so the extension made here must still be freed.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A P-256 key and a self-signed certificate for 127.0.0.1 (and localhost),
// valid from an hour ago for two days; it is its own authority.
struct Certificate {
  EVP_PKEY* key = nullptr;
  X509* x509 = nullptr;
  std::string pem;

  Certificate() {
    key = EVP_EC_gen("P-256");
    if (key == nullptr) Fail("cannot make a key");
    x509 = X509_new();
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x509, 2);
    // Every certificate made here has the same issuer name, so random serial numbers tell them
    // apart.
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_set_negative(number, 0);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x509));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
    // Both offsets count from now, not from each other: -3600 s to +172800 s spans 49 hours.
    X509_gmtime_adj(X509_getm_notAfter(x509), 2 * 24 * 3600);
    X509_set_pubkey(x509, key);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Using the subject as issuer makes the certificate self-signed. The name belongs to x509 and
    // is not freed here.
    X509_set_issuer_name(x509, name);
    AddExtension(x509, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(x509, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(x509, NID_ext_key_usage, "serverAuth");
    // Clients compare the host they connect to with these entries. Url() uses the address, so the
    // IP entry is the one that matches.
    AddExtension(x509, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Signing comes last: a field changed afterwards would make the signature invalid.
    if (X509_sign(x509, key, EVP_sha256()) == 0) Fail("cannot sign the certificate");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x509);
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, which has no terminator, so the text is copied
    // by length before BIO_free.
    const long length = BIO_get_mem_data(bio, &data);
    pem.assign(data, static_cast<std::size_t>(length));
    BIO_free(bio);
  }
  ~Certificate() {
    X509_free(x509);
    EVP_PKEY_free(key);
  }
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;
};

}  // namespace

// The mutex guards stopping, routes, hits and requests, which handler threads share with the test.
// The port is written before the listening thread starts.
struct LoopbackServer::Impl {
  std::unique_ptr<Certificate> certificate;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  std::atomic<bool> running{false};

  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::map<std::string, LoopbackRoute, std::less<>> routes;
  std::map<std::string, int, std::less<>> hits;
  std::vector<LoopbackRequest> requests;

  // False when the server stopped while waiting.
  bool Wait(std::chrono::milliseconds delay, bool forever) {
    std::unique_lock lock(mutex);
    if (forever) {
      // Waiting releases the mutex, so other handlers and the test can go on. The predicate also
      // covers a stop that came before the wait began.
      wake.wait(lock, [&] { return stopping; });
      return false;
    }
    // wait_for returns the predicate's value, hence the negation: a 50 ms delay that runs out
    // gives true, a stop after 10 ms gives false.
    return !wake.wait_for(lock, delay, [&] { return stopping; });
  }

  // Runs on httplib's threads, possibly several at once. The route is copied under the lock, so a
  // slow answer blocks nobody and Route() may replace the entry meanwhile.
  void Handle(const httplib::Request& request, httplib::Response& response) {
    std::optional<LoopbackRoute> route;
    {
      std::lock_guard lock(mutex);
      // Counted before the route lookup, so paths that answer 404 have hits too. The key has no
      // query: "/a.txt?x=1" counts for "/a.txt".
      ++hits[request.path];
      LoopbackRequest record{request.method, request.target, request.path, {}, request.body};
      for (const auto& [name, value] : request.headers) record.headers.emplace_back(name, value);
      requests.push_back(std::move(record));
      if (auto found = routes.find(request.path); found != routes.end()) route = found->second;
    }
    if (!route) {
      response.status = 404;
      response.set_content("Not Found", "text/plain");
      return;
    }
    // Checked first, so a stalling route's delay, status and body go unused.
    if (route->stall) {
      Wait({}, true);
      response.status = 503;
      return;
    }
    if (route->delay.count() > 0 && !Wait(route->delay, false)) {
      response.status = 503;
      return;
    }
    response.status = route->status;
    for (const auto& [name, value] : route->headers) response.set_header(name, value);
    // Taken before the gzip branch, so a truncated route sends its body uncompressed whatever its
    // gzip flag says.
    if (route->truncateAfter) {
      // The provider runs after this method has returned, so the lambda shares ownership of the
      // body.
      auto body = std::make_shared<std::string>(std::move(route->body));
      // A 4096-byte body cut after 100 announces 4096 and sends 100. The minimum keeps a larger
      // limit from reading past the body.
      const std::size_t sent = std::min(*route->truncateAfter, body->size());
      response.set_content_provider(body->size(), route->contentType,
                                    [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // In that example the first call, at offset 0, writes 100
                                      // bytes; the next, at offset 100, returns false.
                                      if (offset < sent) {
                                        sink.write(body->data() + offset, sent - offset);
                                        return true;
                                      }
                                      return false;  // the connection is dropped mid-body
                                    });
      return;
    }
    if (route->gzip) {
      response.set_header("Content-Encoding", "gzip");
      response.set_content(Gzip(route->body), route->contentType);
      return;
    }
    response.set_content(route->body, route->contentType);
  }

  static std::string Gzip(const std::string& text) {
    z_stream stream{};
    // Window bits of 15 are the largest window; adding 16 selects the gzip wrapper instead of
    // zlib's.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // One call is enough because the output buffer is at least deflateBound bytes; total_out then
    // gives the real length.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
  }
};

// Prepares the server without listening, so routes can be set before Start. The certificate comes
// first because the SSL server is built from its key and x509.
LoopbackServer::LoopbackServer(Scheme scheme) : scheme_(scheme), impl_(std::make_unique<Impl>()) {
  if (scheme == Scheme::Https) {
    impl_->certificate = std::make_unique<Certificate>();
    impl_->server = std::make_unique<httplib::SSLServer>(impl_->certificate->x509, impl_->certificate->key);
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  if (!impl_->server->is_valid()) Fail("the server cannot be set up");
  // One request per connection, so an idle kept-open connection does not hold a handler thread
  // after its answer.
  impl_->server->set_keep_alive_max_count(1);
  // The handler captures the Impl itself, which outlives the handlers because the destructor stops
  // and joins first.
  Impl* impl = impl_.get();
  auto handler = [impl](const httplib::Request& request, httplib::Response& response) {
    impl->Handle(request, response);
  };
  // httplib sends HEAD requests to the Get handlers too, so HEAD needs no registration of its own.
  impl_->server->Get(R"(/.*)", handler);
  impl_->server->Post(R"(/.*)", handler);
  impl_->server->Put(R"(/.*)", handler);
  impl_->server->Delete(R"(/.*)", handler);
  impl_->server->Options(R"(/.*)", handler);
  impl_->server->Patch(R"(/.*)", handler);
}

LoopbackServer::~LoopbackServer() { Stop(); }

// Does nothing while running. The stop flag is cleared before the thread exists, otherwise stalls
// and delays would end at once after an earlier Stop.
void LoopbackServer::Start() {
  if (impl_->running) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = false;
  }
  impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) Fail("cannot bind a port on 127.0.0.1");
  impl_->running = true;
  httplib::Server* server = impl_->server.get();
  // listen_after_bind blocks until the server stops, hence the thread. The loop below polls up to
  // 2000 times with 1 ms sleeps, then Start returns either way.
  impl_->thread = std::thread([server] { server->listen_after_bind(); });
  // The socket already listens; wait until connections are also accepted.
  for (int i = 0; i < 2000 && !server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: stalled handlers must be released before the join, because the listening
// thread finishes only after its handlers do. Setting the flag under the mutex keeps a handler
// from missing it between its check and its sleep.
void LoopbackServer::Stop() {
  if (!impl_->running) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->running = false;
}

bool LoopbackServer::running() const { return impl_->running; }

// Replaces an earlier route for the path; a request already being handled finishes with its old
// copy.
void LoopbackServer::Route(std::string path, LoopbackRoute route) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[std::move(path)] = std::move(route);
}

void LoopbackServer::RemoveRoute(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes.erase(path);
}

int LoopbackServer::port() const { return impl_->port; }

// The port is 0 until Start has bound one, so build URLs after Start.
std::string LoopbackServer::Url(std::string_view path) const {
  return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
         std::string(path);
}

const std::string& LoopbackServer::CertificatePem() const {
  // The method returns a reference, so the empty result needs an object that outlives the call.
  static const std::string none;
  return impl_->certificate ? impl_->certificate->pem : none;
}

int LoopbackServer::Hits(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->hits.find(path);
  return found == impl_->hits.end() ? 0 : found->second;
}

std::vector<LoopbackRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::string LoopbackRequest::Header(std::string_view name) const {
  auto lower = [](std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
  };
  for (const auto& [key, value] : headers)
    if (lower(key) == lower(name)) return value;
  return {};
}

// Everything but received is set before the thread starts and is then only read, so the mutex
// guards received alone.
struct RawLoopbackServer::Impl {
  std::string reply;
  int listener = -1;
  int stopPipe[2] = {-1, -1};
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<std::string> received;

  // Reads the head, then as many body bytes as Content-Length says (briefly waiting).
  static std::string ReadRequest(int socket) {
    std::string data;
    char buffer[4096];
    // npos means that the head is not complete yet; afterwards this holds the full request length.
    std::size_t wanted = std::string::npos;
    for (;;) {
      pollfd ready{socket, POLLIN, 0};
      // Two seconds without data end the read, and whatever has arrived is returned, even a
      // partial request.
      if (::poll(&ready, 1, 2000) <= 0) break;
      const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      data.append(buffer, static_cast<std::size_t>(got));
      // Searches all the data so far, so a terminator split over two reads is still found.
      const auto headEnd = data.find("\r\n\r\n");
      if (headEnd == std::string::npos) continue;
      if (wanted == std::string::npos) {
        std::string head = data.substr(0, headEnd);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::size_t length = 0;
        // 15 is the length of "content-length:", and stoul skips the space after it. A head end at
        // 40 with a length of 5 makes wanted 49.
        if (auto at = head.find("content-length:"); at != std::string::npos) length = std::stoul(head.substr(at + 15));
        wanted = headEnd + 4 + length;
      }
      if (data.size() >= wanted) break;
    }
    return data;
  }

  void Serve() {
    for (;;) {
      pollfd waits[2] = {{listener, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0) continue;
      // Checked before the listener, so a stop wins over a connection that is waiting as well.
      if (waits[1].revents != 0) return;
      const int socket = ::accept(listener, nullptr, nullptr);
      if (socket < 0) continue;
      std::string request = ReadRequest(socket);
      {
        // Recorded before the reply is sent, so a client that has its answer finds its request in
        // Received().
        std::lock_guard lock(mutex);
        received.push_back(std::move(request));
      }
      std::size_t sent = 0;
      while (sent < reply.size()) {
        // send may take only part of the bytes. MSG_NOSIGNAL turns a closed peer into an error
        // return instead of a SIGPIPE that would end the process.
        const ssize_t wrote = ::send(socket, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) break;
        sent += static_cast<std::size_t>(wrote);
      }
      ::shutdown(socket, SHUT_RDWR);
      ::close(socket);
    }
  }
};

// Serves as soon as it is constructed; there is no separate start.
RawLoopbackServer::RawLoopbackServer(std::string reply) : impl_(std::make_unique<Impl>()) {
  impl_->reply = std::move(reply);
  impl_->listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (impl_->listener < 0) Fail("cannot make a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  if (::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("cannot bind");
  if (::listen(impl_->listener, 16) != 0) Fail("cannot listen");
  socklen_t length = sizeof address;
  ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  if (::pipe(impl_->stopPipe) != 0) Fail("cannot make a pipe");
  Impl* impl = impl_.get();
  impl_->thread = std::thread([impl] { impl->Serve(); });
}

// The byte wakes the poll in Serve. The descriptors are closed only after the join because the
// thread uses them until then.
RawLoopbackServer::~RawLoopbackServer() {
  const char stop = 1;
  (void)!::write(impl_->stopPipe[1], &stop, 1);
  if (impl_->thread.joinable()) impl_->thread.join();
  ::close(impl_->listener);
  ::close(impl_->stopPipe[0]);
  ::close(impl_->stopPipe[1]);
}

std::string RawLoopbackServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> RawLoopbackServer::Received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

// Asks done before the first step, so a condition that already holds costs no frame. The limit is
// checked between frames, so one long step can overrun it.
bool StepUntil(Engine& engine, const std::function<bool()>& done, std::chrono::milliseconds wallLimit) {
  const auto deadline = std::chrono::steady_clock::now() + wallLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.Step(1.0 / 60);
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace tv::platform::testing
