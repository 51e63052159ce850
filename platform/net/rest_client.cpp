/*
 * Turns a RestRequest into the HttpRequest a transport sends, and the HttpResponse that comes back
 * into a RestResponse. Execute copies the handler table, then ToHttpRequest sorts the parameters
 * into address, headers and body, with BuildUri making the address. The lambda given to the
 * transport converts the answer, deserialises it if a type was asked for and then runs the
 * caller's callback. That lambda holds its own data and does not touch the client.
 */
#include "platform/net/rest_client.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/net/url_policy.hpp"

namespace tv::platform {
namespace {

bool IsUnreserved(unsigned char c) {
  return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string PercentEncode(std::string_view value, bool wholeDots) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // A value of just "." or ".." is made of unreserved characters and would otherwise go out
  // unchanged and read as a path step. It comes out as %2E or %2E%2E, while "v1.2" keeps its dot.
  const bool dots = wholeDots && (value == "." || value == "..");
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) && !(dots && c == '.')) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// "application/json; charset=utf-8" -> "application/json".
std::string MediaType(std::string_view contentType) {
  return Lower(Trim(contentType.substr(0, contentType.find(';'))));
}

bool SameName(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

bool HasBody(RestMethod method) {
  return method != RestMethod::Get && method != RestMethod::Head && method != RestMethod::Options;
}

using HandlerMap = std::map<std::string, std::shared_ptr<IRestSerialiser>>;

std::shared_ptr<IRestSerialiser> Lookup(const HandlerMap& handlers, std::string_view contentType) {
  const std::string media = MediaType(contentType);
  if (auto found = handlers.find(media); found != handlers.end()) return found->second;
  constexpr std::string_view kSuffix = "+json";
  // The strict comparison of sizes asks for something before the suffix:
  // "application/problem+json" falls back to the "*+json" entry, a bare "+json" does not.
  if (media.size() > kSuffix.size() && media.compare(media.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
    if (auto found = handlers.find("*+json"); found != handlers.end()) return found->second;
  }
  return nullptr;
}

RestResponse ToRestResponse(HttpResponse&& http) {
  RestResponse response;
  switch (http.outcome) {
    case HttpOutcome::Completed: response.status = RestResponseStatus::Completed; break;
    case HttpOutcome::Aborted: response.status = RestResponseStatus::Aborted; break;
    case HttpOutcome::ConnectionError:
    case HttpOutcome::FileError:
      response.status = http.timedOut ? RestResponseStatus::TimedOut : RestResponseStatus::Error;
      break;
  }
  response.errorMessage = std::move(http.error);
  if (response.status != RestResponseStatus::Completed) return response;  // never a partial body
  response.statusCode = static_cast<int>(http.status);
  response.content = std::move(http.body);
  // The body size stands unless a Content-Length header parses as a number to its last character.
  // With a decoded body the two can differ, and the header's figure wins; "12, 12" stops at the
  // comma and is ignored.
  response.contentLength = static_cast<std::int64_t>(response.content.size());
  // The fields are copied before the push at the end of the loop body moves name and value away,
  // so that push has to stay last. If a header is repeated, the later one sets the field.
  for (auto& [name, value] : http.headers) {
    if (SameName(name, "Content-Type")) response.contentType = value;
    if (SameName(name, "Content-Encoding")) response.contentEncoding = value;
    if (SameName(name, "Content-Length")) {
      std::int64_t length = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (error == std::errc() && end == value.data() + value.size()) response.contentLength = length;
    }
    response.headers.push_back({std::move(name), std::move(value), ParameterType::Header, {}});
  }
  return response;
}

void Deserialise(RestResponse& response, const TypeInfo& type, const HandlerMap& handlers) {
  if (response.status != RestResponseStatus::Completed) return;
  if (response.statusCode < 200 || response.statusCode > 299 || response.content.empty()) return;
  // Failures are stored in the response instead of thrown, because Execute runs the caller's
  // callback only after this returns.
  try {
    auto handler = Lookup(handlers, response.contentType);
    if (handler == nullptr) {
      throw NotSupportedException("No deserialiser is registered for the content type '" +
                                  MediaType(response.contentType) + "'");
    }
    response.data = handler->Deserialise(response, type);
  } catch (const std::exception& error) {
    // Throwing and catching at once gives an exception_ptr to the wrapping type. A missing
    // deserialiser takes this path too, so the caller finds InvalidDataException with the
    // NotSupportedException text inside it.
    try {
      throw InvalidDataException("The response body could not be read as " + type.name + ": " + error.what());
    } catch (...) {
      response.exception = std::current_exception();
    }
  }
}

}  // namespace

const char* ToWireName(RestMethod method) noexcept {
  switch (method) {
    case RestMethod::Get: return "GET";
    case RestMethod::Post: return "POST";
    case RestMethod::Put: return "PUT";
    case RestMethod::Delete: return "DELETE";
    case RestMethod::Head: return "HEAD";
    case RestMethod::Options: return "OPTIONS";
    case RestMethod::Patch: return "PATCH";
    case RestMethod::Merge: return "MERGE";
  }
  return "GET";
}

const char* ToString(ParameterType type) noexcept {
  switch (type) {
    case ParameterType::Body: return "RequestBody";
    case ParameterType::Header: return "HttpHeader";
    case ParameterType::QueryString: return "QueryString";
    case ParameterType::UrlSegment: return "UrlSegment";
    case ParameterType::GetOrPost: return "GetOrPost";
  }
  return "Unknown";
}

const char* ToString(RestResponseStatus status) noexcept {
  switch (status) {
    case RestResponseStatus::None: return "None";
    case RestResponseStatus::Completed: return "Completed";
    case RestResponseStatus::Error: return "Error";
    case RestResponseStatus::TimedOut: return "TimedOut";
    case RestResponseStatus::Aborted: return "Aborted";
  }
  return "Unknown";
}

// Both encoders follow one rule, so a space in a query is %20 and not "+", and a literal "+"
// becomes %2B. Form fields are encoded the same way.
std::string EncodeUrlSegment(std::string_view value) { return PercentEncode(value, true); }
std::string EncodeQueryComponent(std::string_view value) { return PercentEncode(value, true); }

// Set requestFormat and the matching serialiser before this call. The text is produced here, so
// later changes to the object do not reach the request. The content type doubles as the
// parameter's name.
RestRequest& RestRequest::AddBody(const Boxed& object) {
  const auto& serialiser = requestFormat == RestDataFormat::JsonBody ? jsonSerialiser : xmlSerialiser;
  if (serialiser == nullptr) throw InvalidOperationException("No serialiser is set for the request's body format");
  const std::string contentType = serialiser->ContentType();
  return AddParameter(contentType, serialiser->Serialise(object), contentType, ParameterType::Body);
}

RestRequest& RestRequest::AddParameter(std::string name, std::string value, std::string contentType,
                                       ParameterType type) {
  parameters_.push_back({std::move(name), std::move(value), type, std::move(contentType)});
  return *this;
}

RestRequest& RestRequest::AddParameter(std::string name, std::string value, ParameterType type) {
  return AddParameter(std::move(name), std::move(value), {}, type);
}

RestRequest& RestRequest::AddHeader(std::string name, std::string value) {
  return AddParameter(std::move(name), std::move(value), ParameterType::Header);
}

RestRequest& RestRequest::AddQueryParameter(std::string name, std::string value) {
  return AddParameter(std::move(name), std::move(value), ParameterType::QueryString);
}

// The name goes in without braces, which BuildUri adds. The value stays raw until the address is
// built, so encoding it beforehand would encode it twice.
RestRequest& RestRequest::AddUrlSegment(std::string name, std::string value) {
  return AddParameter(std::move(name), std::move(value), ParameterType::UrlSegment);
}

RestClient::RestClient(std::string_view baseUrl, IHttpTransport& transport) : transport_(transport) {
  const Uri uri = RequireAcceptedScheme(UrlUse::Rest, baseUrl);
  scheme_ = uri.Scheme();
  baseUrl_ = std::string(baseUrl);
}

// Keys are lowered and trimmed as Lookup does with a response's type, but parameters are not cut
// off here, so register the bare media type. An execution already started keeps the table it
// copied.
void RestClient::AddHandler(std::string contentType, std::shared_ptr<IRestSerialiser> deserialiser) {
  handlers_[Lower(Trim(contentType))] = std::move(deserialiser);
}

std::shared_ptr<IRestSerialiser> RestClient::FindHandler(std::string_view contentType) const {
  return Lookup(handlers_, contentType);
}

// A base ending in "/api/?k=1", the resource "/items/{id}" with id "a/b" and a query parameter q
// of "x y" give "/api/items/a%2Fb?k=1&q=x%20y". The base's own query comes first, then the
// parameters in the order added.
std::string RestClient::BuildUri(const RestRequest& request) const {
  std::string resource = request.resource();
  for (const Parameter& parameter : request.parameters()) {
    if (parameter.type != ParameterType::UrlSegment) continue;
    const std::string placeholder = "{" + parameter.name + "}";
    const std::string encoded = EncodeUrlSegment(parameter.value);
    // Fills in each occurrence and goes on searching behind the inserted text. A placeholder with
    // no matching parameter stays in the address as it is.
    for (auto at = resource.find(placeholder); at != std::string::npos;
         at = resource.find(placeholder, at + encoded.size())) {
      resource.replace(at, placeholder.size(), encoded);
    }
  }
  std::string uri = baseUrl_;
  // The base's query has to come off before the resource is appended, or the resource would end up
  // inside it.
  const auto queryAt = uri.find('?');
  std::string baseQuery;
  if (queryAt != std::string::npos) {
    baseQuery = uri.substr(queryAt + 1);
    uri.resize(queryAt);
  }
  if (!resource.empty()) {
    while (!uri.empty() && uri.back() == '/') uri.pop_back();
    while (!resource.empty() && resource.front() == '/') resource.erase(0, 1);
    uri += "/" + resource;
  }
  std::string query = baseQuery;
  const bool formBody = HasBody(request.method());
  for (const Parameter& parameter : request.parameters()) {
    const bool inQuery = parameter.type == ParameterType::QueryString ||
                         (parameter.type == ParameterType::GetOrPost && !formBody);
    if (!inQuery) continue;
    if (!query.empty()) query += '&';
    query += EncodeQueryComponent(parameter.name) + "=" + EncodeQueryComponent(parameter.value);
  }
  if (!query.empty()) uri += "?" + query;
  return uri;
}

HttpRequest RestClient::ToHttpRequest(const RestRequest& request) const {
  HttpRequest http;
  http.method = ToWireName(request.method());
  http.url = BuildUri(request);
  // With 0 on the request and 5000 on the client the whole transfer gets 5 s, and the connection
  // limit drops from 10 s to 5 s with it.
  const int whole = request.timeout > 0 ? request.timeout : timeout;
  http.totalTimeout = whole > 0 ? std::chrono::milliseconds(whole) : kDefaultTimeout;
  http.connectTimeout = std::min(kDefaultConnectTimeout, http.totalTimeout);
  const int stall = request.readWriteTimeout > 0 ? request.readWriteTimeout : readWriteTimeout;
  if (stall > 0) http.stallTimeout = std::chrono::milliseconds(stall);
  http.protocols = TransferProtocols(UrlUse::Rest);
  http.redirectProtocols = scheme_;  // never another scheme, so never down to http
  http.maxRedirects = kMaxRedirects;
  http.maxBodyBytes = maxResponseBytes;
  std::string form;
  bool hasBody = false;
  for (const Parameter& parameter : request.parameters()) {
    switch (parameter.type) {
      case ParameterType::Header: http.headers.emplace_back(parameter.name, parameter.value); break;
      case ParameterType::Body:
        // The first Body parameter wins; later ones are skipped along with their content type.
        if (!hasBody) {
          http.body = parameter.value;
          if (!parameter.contentType.empty()) http.headers.emplace_back("Content-Type", parameter.contentType);
          hasBody = true;
        }
        break;
      case ParameterType::GetOrPost:
        // For methods without a body BuildUri has already put these in the query. Both places must
        // ask HasBody, or a parameter would be sent twice or not at all.
        if (HasBody(request.method())) {
          if (!form.empty()) form += '&';
          form += EncodeQueryComponent(parameter.name) + "=" + EncodeQueryComponent(parameter.value);
        }
        break;
      case ParameterType::QueryString:
      case ParameterType::UrlSegment: break;
    }
  }
  if (!hasBody && !form.empty()) {
    http.body = std::move(form);
    http.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  }
  if (!handlers_.empty()) {
    std::string accept;
    // Entries with a star are patterns for Lookup, not media types to ask a server for. Handlers
    // for "text/xml", "application/json" and "*+json" give "application/json, text/xml", in the
    // map's key order.
    for (const auto& [type, handler] : handlers_) {
      if (type.find('*') != std::string::npos) continue;
      if (!accept.empty()) accept += ", ";
      accept += type;
    }
    if (!accept.empty()) http.headers.emplace_back("Accept", accept);
  }
  return http;
}

RestHandle RestClient::ExecuteAsync(const RestRequest& request, Callback callback) {
  return Execute(request, nullptr, std::move(callback));
}

RestHandle RestClient::ExecuteAsync(const RestRequest& request, const TypeInfo& type, Callback callback) {
  return Execute(request, &type, std::move(callback));
}

// A null type means untyped execution. Otherwise the pointer is used when the answer arrives, so
// the TypeInfo must live until then.
RestHandle RestClient::Execute(const RestRequest& request, const TypeInfo* type, Callback callback) {
  // The worker reads this copy, never the client's own table.
  auto handlers = type != nullptr ? std::make_shared<const HandlerMap>(handlers_) : nullptr;
  // The request is translated before Send is entered, so the caller may change or drop it once
  // this returns. The table copy shares the deserialiser objects themselves, so several executions
  // can use the same one.
  auto call = transport_.Send(ToHttpRequest(request),
                              [type, handlers, callback = std::move(callback)](HttpResponse&& http) {
                                RestResponse response = ToRestResponse(std::move(http));
                                if (type != nullptr) Deserialise(response, *type, *handlers);
                                if (callback) callback(std::move(response));
                              });
  return RestHandle(std::move(call));
}

}  // namespace tv::platform
