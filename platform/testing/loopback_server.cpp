#include "platform/testing/loopback_server.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/engine/engine.hpp"

namespace tv::platform::testing {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("LoopbackServer: " + what); }

void AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) Fail("cannot make a certificate extension");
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
    X509_set_version(x509, 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_set_negative(number, 0);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x509));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509), 2 * 24 * 3600);
    X509_set_pubkey(x509, key);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(x509, name);
    AddExtension(x509, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(x509, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(x509, NID_ext_key_usage, "serverAuth");
    AddExtension(x509, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    if (X509_sign(x509, key, EVP_sha256()) == 0) Fail("cannot sign the certificate");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x509);
    char* data = nullptr;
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

  // False when the server stopped while waiting.
  bool Wait(std::chrono::milliseconds delay, bool forever) {
    std::unique_lock lock(mutex);
    if (forever) {
      wake.wait(lock, [&] { return stopping; });
      return false;
    }
    return !wake.wait_for(lock, delay, [&] { return stopping; });
  }

  void Handle(const httplib::Request& request, httplib::Response& response) {
    std::optional<LoopbackRoute> route;
    {
      std::lock_guard lock(mutex);
      ++hits[request.path];
      if (auto found = routes.find(request.path); found != routes.end()) route = found->second;
    }
    if (!route) {
      response.status = 404;
      response.set_content("Not Found", "text/plain");
      return;
    }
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
    if (route->truncateAfter) {
      auto body = std::make_shared<std::string>(std::move(route->body));
      const std::size_t sent = std::min(*route->truncateAfter, body->size());
      response.set_content_provider(body->size(), route->contentType,
                                    [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset < sent) {
                                        sink.write(body->data() + offset, sent - offset);
                                        return true;
                                      }
                                      return false;  // the connection is dropped mid-body
                                    });
      return;
    }
    response.set_content(route->body, route->contentType);
  }
};

LoopbackServer::LoopbackServer(Scheme scheme) : scheme_(scheme), impl_(std::make_unique<Impl>()) {
  if (scheme == Scheme::Https) {
    impl_->certificate = std::make_unique<Certificate>();
    impl_->server = std::make_unique<httplib::SSLServer>(impl_->certificate->x509, impl_->certificate->key);
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  if (!impl_->server->is_valid()) Fail("the server cannot be set up");
  impl_->server->set_keep_alive_max_count(1);
  Impl* impl = impl_.get();
  impl_->server->Get(R"(/.*)", [impl](const httplib::Request& request, httplib::Response& response) {
    impl->Handle(request, response);
  });
}

LoopbackServer::~LoopbackServer() { Stop(); }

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
  impl_->thread = std::thread([server] { server->listen_after_bind(); });
  // The socket already listens; wait until connections are also accepted.
  for (int i = 0; i < 2000 && !server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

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

void LoopbackServer::Route(std::string path, LoopbackRoute route) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[std::move(path)] = std::move(route);
}

void LoopbackServer::RemoveRoute(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes.erase(path);
}

int LoopbackServer::port() const { return impl_->port; }

std::string LoopbackServer::Url(std::string_view path) const {
  return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
         std::string(path);
}

const std::string& LoopbackServer::CertificatePem() const {
  static const std::string none;
  return impl_->certificate ? impl_->certificate->pem : none;
}

int LoopbackServer::Hits(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->hits.find(path);
  return found == impl_->hits.end() ? 0 : found->second;
}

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
