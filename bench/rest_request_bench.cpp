// Building a REST request's address and transport request: segment and query
// encoding, done once per send on the main thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/net/rest_client.hpp"

namespace {

using namespace tv::platform;

// Satisfies the client's constructor and sends nothing. The benchmarks only build addresses and
// requests, so the null call and the dropped callback are never used.
struct NoTransport final : IHttpTransport {
  std::shared_ptr<HttpCall> Send(HttpRequest, HttpCall::Callback) override { return nullptr; }
  void OnAbortRequested(const std::shared_ptr<HttpCall>&) override {}
};

void BM_RestBuildUri(benchmark::State& state) {
  NoTransport transport;
  RestClient client("https://service.tarvolin.test/", transport);
  RestRequest request("waterfall/{id}", RestMethod::Get);
  // The slash and the space cannot stand as they are inside one path segment, so the encoder has
  // real work to do.
  request.AddUrlSegment("id", "workout/video 7");
  request.AddQueryParameter("platform", "G");
  request.AddQueryParameter("locale", "en-US");
  for (auto _ : state) benchmark::DoNotOptimize(client.BuildUri(request));
}
BENCHMARK(BM_RestBuildUri);

void BM_RestToHttpRequest(benchmark::State& state) {
  NoTransport transport;
  RestClient client("https://service.tarvolin.test/", transport);
  RestRequest request("v2/install", RestMethod::Post);
  request.AddQueryParameter("platform", "G");
  request.AddHeader("X-Client", "workout_run");
  // A 256-byte body, so the time includes handling a payload as well as the address and the
  // header.
  request.AddParameter("application/json", std::string(256, 'j'), "application/json", ParameterType::Body);
  for (auto _ : state) benchmark::DoNotOptimize(client.ToHttpRequest(request));
}
BENCHMARK(BM_RestToHttpRequest);

void BM_EncodeUrlSegment(benchmark::State& state) {
  // Mixes six characters that need escaping in a segment (slash, space, ?, =, & and #) with the
  // unreserved marks . - _ ~ and plain letters, so both paths of the encoder run.
  const std::string value = "a/b c?d=e&f#g.h-i_j~k";
  for (auto _ : state) benchmark::DoNotOptimize(EncodeUrlSegment(value));
}
BENCHMARK(BM_EncodeUrlSegment);

}  // namespace
