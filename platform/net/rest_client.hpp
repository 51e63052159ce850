// The HTTP REST client library: a client per base URL, requests made of a
// method, a resource with "{name}" placeholders and parameters, and
// asynchronous execution over an IHttpTransport that calls back exactly once,
// on the transport's worker thread.
//
//   RestClient client("https://api.example.com/", transport);
//   RestRequest request("waterfall/{id}", RestMethod::Get);
//   request.AddUrlSegment("id", "7");
//   RestHandle handle = client.ExecuteAsync(request, [](RestResponse&& response) { ... });   // worker thread
//
// Addresses: URL-segment values, query names and values are percent-encoded
// (everything but letters, digits and "-._~"; a value "." or ".." is encoded
// whole), so outside text never changes the path or the query. Only http and
// https are accepted, a redirect keeps the request's scheme (never from https
// to http), and at most kMaxRedirects are followed. TLS peers and host names
// are always verified.
//
// Time-outs: every transfer has one. A request's own Timeout (whole request,
// milliseconds) wins, else the client's; zero or less on both takes 30 s. The
// connection is given 10 s (never more than the whole). ReadWriteTimeout
// (request's, else client's) ends a transfer that moves no byte for that long.
//
// Bodies: a response body over maxResponseBytes (16 MiB unless changed,
// counted after content decoding) ends as an error with no partial data.
// Typed execution deserialises a 2xx response's non-empty body with the
// deserialiser registered for its content type (matched exactly with
// parameters stripped, then by a "*+json" entry for a "+json" suffix); a
// missing deserialiser or a body that does not parse leaves the exception set
// while status, content and status code stay as received.
//
// Nothing here writes addresses, headers or bodies to the log.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/net/http_transport.hpp"

namespace tv::platform {

enum class RestMethod { Get, Post, Put, Delete, Head, Options, Patch, Merge };
// "GET", "POST", ... "MERGE": the wire names, the same in every locale.
const char* ToWireName(RestMethod method) noexcept;

enum class RestDataFormat { JsonBody, XmlBody };

enum class ParameterType { Body, Header, QueryString, UrlSegment, GetOrPost };
const char* ToString(ParameterType type) noexcept;

struct Parameter {
  std::string name;
  std::string value;
  ParameterType type = ParameterType::GetOrPost;
  std::string contentType;  // body parameters
};

enum class RestResponseStatus { None, Completed, Error, TimedOut, Aborted };
const char* ToString(RestResponseStatus status) noexcept;

struct RestResponse;

// A request serialiser and response deserialiser of one format.
class IRestSerialiser {
 public:
  virtual ~IRestSerialiser() = default;
  virtual std::string Serialise(const Boxed& object) = 0;
  // An object of `type` made from the response's content; throws when it does not fit.
  virtual Boxed Deserialise(const RestResponse& response, const TypeInfo& type) = 0;
  virtual std::string RootElement() const = 0;
  virtual void SetRootElement(std::string value) = 0;
  virtual std::string Namespace() const = 0;
  virtual void SetNamespace(std::string value) = 0;
  virtual std::string DateFormat() const = 0;
  virtual void SetDateFormat(std::string value) = 0;
  virtual std::string ContentType() const = 0;
  virtual void SetContentType(std::string value) = 0;
};

class RestRequest {
 public:
  explicit RestRequest(RestMethod method) : method_(method) {}
  RestRequest(std::string resource, RestMethod method) : method_(method), resource_(std::move(resource)) {}

  RestMethod method() const { return method_; }
  const std::string& resource() const { return resource_; }

  RestDataFormat requestFormat = RestDataFormat::JsonBody;
  std::shared_ptr<IRestSerialiser> jsonSerialiser;
  std::shared_ptr<IRestSerialiser> xmlSerialiser;
  // Milliseconds; zero or less: the client's, then the library's default.
  int timeout = 0;
  int readWriteTimeout = 0;

  // Serialised now with the serialiser of the request's format, as the body;
  // InvalidOperationException "No serialiser is set for the request's body
  // format" without one.
  RestRequest& AddBody(const Boxed& object);
  RestRequest& AddParameter(std::string name, std::string value, std::string contentType, ParameterType type);
  RestRequest& AddParameter(std::string name, std::string value, ParameterType type);
  RestRequest& AddHeader(std::string name, std::string value);
  RestRequest& AddQueryParameter(std::string name, std::string value);
  RestRequest& AddUrlSegment(std::string name, std::string value);

  const std::vector<Parameter>& parameters() const { return parameters_; }

 private:
  RestMethod method_;
  std::string resource_;
  std::vector<Parameter> parameters_;
};

struct RestResponse {
  RestResponseStatus status = RestResponseStatus::None;
  std::exception_ptr exception;
  std::string errorMessage;
  int statusCode = 0;
  std::string statusDescription;
  // The decoded body; raw bytes and content text are the same bytes.
  std::string content;
  std::string contentType;
  std::int64_t contentLength = 0;
  std::string contentEncoding;
  std::vector<Parameter> headers;  // ParameterType::Header
  Boxed data;                      // typed execution only
};

// Aborts one execution; the callback then receives Aborted (unless it already ran).
class RestHandle {
 public:
  RestHandle() = default;
  explicit RestHandle(std::shared_ptr<HttpCall> call) : call_(std::move(call)) {}
  // True when the execution had not finished. Any thread.
  bool Abort() const { return call_ != nullptr && call_->Abort(); }
  bool IsFinished() const { return call_ == nullptr || call_->IsFinished(); }
  explicit operator bool() const { return call_ != nullptr; }

 private:
  std::shared_ptr<HttpCall> call_;
};

class RestClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10000};
  static constexpr std::chrono::milliseconds kDefaultTimeout{30000};
  static constexpr int kMaxRedirects = 5;
  static constexpr std::size_t kDefaultMaxResponseBytes = 16u * 1024u * 1024u;

  using Callback = std::function<void(RestResponse&&)>;

  // ArgumentException for a scheme other than http or https, UriFormatException
  // for text that is no absolute address. The transport must outlive every
  // execution of the client.
  RestClient(std::string_view baseUrl, IHttpTransport& transport);

  const std::string& baseUrl() const { return baseUrl_; }
  // Milliseconds; zero or less: the library's default applies (see above).
  int timeout = 0;
  int readWriteTimeout = 0;
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;

  // Replaces the deserialiser of that content type (compared in lower case).
  void AddHandler(std::string contentType, std::shared_ptr<IRestSerialiser> deserialiser);
  // The registered one for a response content type, or null.
  std::shared_ptr<IRestSerialiser> FindHandler(std::string_view contentType) const;

  // The absolute address: base, resource with segments filled in, query.
  std::string BuildUri(const RestRequest& request) const;

  RestHandle ExecuteAsync(const RestRequest& request, Callback callback);
  // The body is deserialised into `type` on the worker (see above).
  RestHandle ExecuteAsync(const RestRequest& request, const TypeInfo& type, Callback callback);

  // What ExecuteAsync hands the transport (exposed for tests of the time-outs).
  HttpRequest ToHttpRequest(const RestRequest& request) const;

 private:
  RestHandle Execute(const RestRequest& request, const TypeInfo* type, Callback callback);

  std::string baseUrl_;
  std::string scheme_;
  IHttpTransport& transport_;
  std::map<std::string, std::shared_ptr<IRestSerialiser>> handlers_;
};

// Percent-encodes all but letters, digits and "-._~"; "." and ".." whole.
std::string EncodeUrlSegment(std::string_view value);
std::string EncodeQueryComponent(std::string_view value);

}  // namespace tv::platform
