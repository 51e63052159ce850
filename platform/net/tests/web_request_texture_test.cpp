// A web download's bytes as a texture: a whole image decodes, a failed
// transfer or a damaged body is an error, never a texture.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/net/web_request_texture.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/loopback_server.hpp"

namespace tv::platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackRoute;
using testing::LoopbackServer;

// Encodes the picture at run time, so the test needs no image file. The 24 bytes are 3 x 2 pixels
// of four channels, all set to 200.
std::string Png() {
  CapturedImage image;
  image.width = 3;
  image.height = 2;
  image.rgba.assign(24, 200);
  Bytes png = EncodePng(image);
  return std::string(png.begin(), png.end());
}

class WebRequestTextureTest : public testing::EngineFixture {
 protected:
  // Steps the engine until the operation is done, because the outcome arrives through the engine's
  // dispatcher. The request is returned even when the wait fails, so a test then sees it still in
  // progress.
  std::shared_ptr<WebRequest> Fetch(const std::string& url) {
    auto request = WebRequest::Get(url, UrlUse::Image);
    request->SetTimeout(2s);
    auto operation = request->Send();
    EXPECT_TRUE(testing::StepUntil(engine(), [&] { return operation->isDone(); }));
    return request;
  }
};

TEST_F(WebRequestTextureTest, AWholeImageDecodesAndAnythingElseIsAnError) {
  LoopbackServer server;
  const std::string png = Png();
  server.Route("/avatar.png", LoopbackRoute::Body(png).ContentType("image/png"));
  server.Route("/cut.png", LoopbackRoute::Body(png).TruncateAfter(png.size() / 2));
  server.Route("/text.png", LoopbackRoute::Body("<html>no</html>"));
  // Unlike the cut route, this is a complete response whose PNG lacks its last 20 bytes: the
  // transfer succeeds and the decoder must refuse it.
  server.Route("/half.png", LoopbackRoute::Body(png.substr(0, png.size() - 20)));
  // The error carries a valid PNG, so the status alone has to make it fail.
  server.Route("/gone.png", LoopbackRoute::Status(404, png));
  server.Start();

  // The query is there to show that it stays out of the texture's name.
  auto texture = WebRequestTexture::GetContent(*Fetch(server.Url("/avatar.png?size=2")));
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->name(), "avatar.png");

  EXPECT_THROW(WebRequestTexture::GetContent(*Fetch(server.Url("/cut.png"))), InvalidOperationException);
  EXPECT_THROW(WebRequestTexture::GetContent(*Fetch(server.Url("/gone.png"))), InvalidOperationException);
  EXPECT_THROW(WebRequestTexture::GetContent(*Fetch(server.Url("/text.png"))), FormatException);
  EXPECT_THROW(WebRequestTexture::GetContent(*Fetch(server.Url("/half.png"))), FormatException);
  // Never sent, so its result is still InProgress.
  auto pending = WebRequest::Get(server.Url("/avatar.png"), UrlUse::Image);
  EXPECT_THROW(WebRequestTexture::GetContent(*pending), InvalidOperationException);
}

}  // namespace
}  // namespace tv::platform
