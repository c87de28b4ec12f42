// Connection-level limits: slow clients, connection cap, body limits and methods.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <thread>

#include "service_process.h"

namespace ps::test {
namespace {

using namespace std::chrono_literals;

// Connecting, reading and writing each get the limit separately, so a stalled service shows up as
// an empty result and not as a long wait.
httplib::Client quickClient(const ServiceProcess& service, std::chrono::milliseconds limit) {
  httplib::Client c("127.0.0.1", service.port());
  c.set_connection_timeout(limit);
  c.set_read_timeout(limit);
  c.set_write_timeout(limit);
  return c;
}

TEST(SlowClientTest, HeaderTricklersDelayNoOneAndLoseTheirConnection) {
  ServiceProcess service;
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 8; ++i) {
    slow.push_back(std::make_unique<RawConnection>(service.port()));
    // The request line is complete but the blank line that ends the headers is never sent, so the
    // service keeps waiting for more on all eight connections.
    ASSERT_TRUE(slow.back()->send("GET /api/v1/provider-search/doctors/options HTTP/1.1\r\n"));
  }
  std::atomic<bool> done{false};
  // One header line every 2 seconds on every slow connection.
  std::thread trickle([&] {
    // Each pass waits 20 times 100 ms and then sends, so the thread lasts at most about 16
    // seconds. Waiting in short steps lets it notice the done flag within about 100 ms.
    for (int line = 0; line < 8 && !done; ++line) {
      for (int step = 0; step < 20 && !done; ++step) std::this_thread::sleep_for(100ms);
      for (auto& c : slow) c->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
    }
  });
  // All later times are measured from here. The slow connections share one deadline of 10 seconds
  // after this point, so checking eight of them in turn does not add up to eight separate waits.
  auto start = std::chrono::steady_clock::now();
  // The header lines go out at about 2 and 4 seconds, so these probes fall before the first line
  // and about half a second after each of the next two.
  for (auto at : {500ms, 2500ms, 4500ms}) {
    std::this_thread::sleep_until(start + at);
    auto c = quickClient(service, 1s);
    auto r = c.Get("/api/v1/provider-search/doctors/options");
    ASSERT_TRUE(r) << "no answer within a second while slow clients hold connections: "
                   << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
  }
  // The service ends a request that takes too long to arrive instead of waiting for it.
  for (auto& c : slow) EXPECT_TRUE(c->closedWithin(std::chrono::duration_cast<std::chrono::milliseconds>(
      start + 10s - std::chrono::steady_clock::now())));
  done = true;
  // The thread uses the slow connections and the flag by reference, so it has to end before they
  // go out of scope.
  trickle.join();
  auto c = quickClient(service, 2s);
  EXPECT_EQ(c.Get("/api/v1/provider-search/doctors/options")->status, 200);
}

TEST(SlowClientTest, ConnectionsBeyondTheCapAreTurnedAwayAtOnce) {
  ServiceProcess service({"--max-connections", "4"});
  std::vector<std::unique_ptr<RawConnection>> idle;
  // These connections send nothing; being open is enough to use up all four places.
  for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<RawConnection>(service.port()));
  // A connect can succeed before the service has accepted the connection, so it gets a moment to
  // count all four.
  std::this_thread::sleep_for(300ms);
  auto c = quickClient(service, 2s);
  auto busy = c.Get("/api/v1/provider-search/doctors/options");
  ASSERT_TRUE(busy) << httplib::to_string(busy.error());
  EXPECT_EQ(busy->status, 503);
  EXPECT_TRUE(busy->has_header("Retry-After"));
  EXPECT_TRUE(body(busy)["error"].is_string());
  // Destroying the connections closes their sockets; the pause after it gives the service time to
  // notice and free the places.
  idle.clear();
  std::this_thread::sleep_for(300ms);
  auto again = c.Get("/api/v1/provider-search/doctors/options");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
}

// A gzip stream of the given number of zero bytes.
std::string gzipOfZeros(std::size_t count) {
  z_stream z{};
  // Window bits of 31 are 15, the largest window, plus 16, which asks zlib for a gzip header and
  // trailer instead of its own format.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string zeros(1 << 20, '\0'), out;
  char buffer[1 << 16];
  for (std::size_t done = 0; done < count;) {
    std::size_t n = std::min(zeros.size(), count - done);
    // Counted before compressing, so that the last slice is recognised below and finishes the
    // stream. For 2.5 MiB the slices are 1, 1 and 0.5 MiB, and only the third uses Z_FINISH. A
    // count of 0 skips the loop and returns an empty string, not a gzip stream.
    done += n;
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(n);
    int flush = done == count ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer means deflate may hold more output, so it is called again until
    // some space is left over.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

TEST(BodyLimitTest, CompressedBodiesAreRefusedWithoutUnpacking) {
  ServiceProcess service;
  std::string bomb = gzipOfZeros(std::size_t(250) << 20);
  // Deflate shrinks zeros by about 1032 to 1 at best, so 250 MiB becomes roughly 254,000 bytes,
  // just below the 262,144 required here. The body is small as sent and huge only when unpacked.
  ASSERT_LT(bomb.size(), 256u * 1024);
  auto c = service.client();
  for (const char* path : {"/api/v1/authenticate", "/api/v1/patient/appointment"}) {
    SCOPED_TRACE(path);
    auto r = c.Post(path, httplib::Headers{{"Content-Encoding", "gzip"}}, bomb, "application/x-www-form-urlencoded");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 413);
    EXPECT_TRUE(body(r)["error"].is_string());
  }
  EXPECT_EQ(c.Get("/api/v1/provider-search/doctors/options")->status, 200);

  // The headers alone decide: the answer comes before any of the body is sent.
  RawConnection raw(service.port());
  // Content-Length announces the compressed body, but nothing follows the blank line. A service
  // that waited for the body would not answer within the 3 seconds below.
  raw.send("POST /api/v1/authenticate HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: gzip\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(bomb.size()) + "\r\n\r\n");
  // Twelve characters cover the nine of "HTTP/1.1 " and the three digits of the status.
  EXPECT_EQ(raw.readUntilClosed(3s).substr(0, 12), "HTTP/1.1 413");
}

// Builds the whole request in memory, cutting the form into pieces that each follow their length
// in hexadecimal. With a chunk of 32768, a full piece starts with "8000" and the last one with
// whatever remains. The chunk size must be above zero, or the loop would not advance. The
// zero-length chunk at the end closes the body.
std::string chunkedSignIn(const std::string& form, std::size_t chunk, bool keepAlive) {
  std::string request =
      "POST /api/v1/authenticate HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Transfer-Encoding: chunked\r\n" + std::string(keepAlive ? "" : "Connection: close\r\n") + "\r\n";
  char size[32];
  for (std::size_t at = 0; at < form.size(); at += chunk) {
    std::string part = form.substr(at, chunk);
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    request += size + part + "\r\n";
  }
  return request + "0\r\n\r\n";
}

TEST(BodyLimitTest, ChunkedBodiesAreHeldToTheSameLimit) {
  ServiceProcess service;
  struct Case {
    std::string name, form;
    bool keepAlive;
    std::string status;
  };
  const std::string signInForm = "userNameOrEmail=" + formEncode(kNewEmail) + "&password=" + formEncode(kNewPassword);
  // The small request asks for the connection to be closed, since reading goes on until then. The
  // large ones do not ask, so the service has to close by itself after refusing them.
  const std::vector<Case> cases = {
      {"small chunked sign-in", signInForm, false, "200"},
      {"512 KiB chunked body", signInForm + "&pad=" + std::string(512 * 1024, 'a'), true, "413"},
      {"4 MiB chunked body", signInForm + "&pad=" + std::string(4 * 1024 * 1024, 'a'), true, "413"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    RawConnection raw(service.port());
    // Sending runs beside reading, because a service that answers early and stops taking the body
    // could otherwise leave the test blocked in send with the answer unread.
    std::thread sender([&] { raw.send(chunkedSignIn(k.form, 32 * 1024, k.keepAlive)); });
    std::string answer = raw.readUntilClosed(10s);
    sender.join();
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + k.status) << answer.substr(0, 200);
    // The rest of a refused body is never read as further requests: one answer only.
    EXPECT_EQ(answer.find("HTTP/1.1 ", 1), std::string::npos) << answer.substr(0, 400);
  }
  EXPECT_EQ(service.client().Get("/api/v1/provider-search/doctors/options")->status, 200);
}

TEST(MethodTest, AWrongMethodGets405WithAllow) {
  ServiceProcess service;
  auto c = service.client();
  struct Case {
    std::string name;
    // The calls are stored and run later in the loop; they share the one client by reference.
    std::function<httplib::Result()> send;
    int status;
    std::string allow;
  };
  const std::vector<Case> cases = {
      {"GET sign-in", [&] { return c.Get("/api/v1/authenticate"); }, 405, "POST"},
      {"PUT refresh", [&] { return c.Put("/api/v1/authenticate/refresh", "x=1", "text/plain"); }, 405, "POST"},
      {"POST patient info", [&] { return c.Post("/api/v1/patient/info", "{}", "application/json"); }, 405, "GET, HEAD"},
      {"DELETE doctors", [&] { return c.Delete("/api/v1/provider-search/doctors"); }, 405, "GET, HEAD"},
      {"POST picture", [&] { return c.Post("/images/doctor-10001.svg", "", "text/plain"); }, 405, "GET, HEAD"},
      {"GET appointment", [&] { return c.Get("/api/v1/patient/appointment"); }, 405, "POST"},
      {"unknown path", [&] { return c.Get("/api/v1/nothing"); }, 404, ""},
      {"unknown path, other method", [&] { return c.Post("/api/v1/nothing", "", "text/plain"); }, 404, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto r = k.send();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, k.status);
    // A missing header reads as an empty string, so the two 404 rows also check that no Allow
    // header is sent.
    EXPECT_EQ(r->get_header_value("Allow"), k.allow);
    EXPECT_TRUE(body(r)["error"].is_string());
  }
}

}  // namespace
}  // namespace ps::test
