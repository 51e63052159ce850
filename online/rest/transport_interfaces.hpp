// Transport-neutral views of a request and of a response, shared by the REST
// layer and the command sessions.
#pragma once

#include <cstdint>
#include <string>

namespace tv::online {

class ITransportRequest {
 public:
  virtual ~ITransportRequest() = default;

 protected:
  ITransportRequest() = default;
  ITransportRequest(const ITransportRequest&) = default;
  ITransportRequest& operator=(const ITransportRequest&) = default;
};

class ITransportResponse {
 public:
  virtual ~ITransportResponse() = default;
  virtual std::int32_t StatusCodeValue() const = 0;
  // The service's own error code; "" when there is none.
  virtual std::string ErrorCode() const = 0;

 protected:
  ITransportResponse() = default;
  ITransportResponse(const ITransportResponse&) = default;
  ITransportResponse& operator=(const ITransportResponse&) = default;
};

}  // namespace tv::online
