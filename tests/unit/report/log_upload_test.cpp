// Sending the install log to the fixture server's log receiver: what is kept when an
// upload does not go through, what the request carries and what it leaves behind,
// certificates, redirects, a receiver that answers late and one that answers without end.
#include "report/build_and_post_log.h"

#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_control.h"
#include "log/install_log.h"
#include "net/request_timeouts.h"
#include "report/log_post.h"
#include "support/net_fixture.h"
#include "support/plugin_instance.h"
#include "support/test_browser.h"
#include "support/time_scale.h"
#include "workflow/log_sender.h"

namespace {

const std::string kSeparator = std::string(80, '-') + "\r\n";

std::string bodyOf(const std::string& request) {
  const size_t end = request.find("\r\n\r\n");
  return end == std::string::npos ? "" : request.substr(end + 4);
}

std::string headerOf(const std::string& request, const std::string& name) {
  const std::string key = "\r\n" + name + ": ";
  const size_t start = request.find(key);
  if (start == std::string::npos) return "<none>";
  const size_t value = start + key.size();
  return request.substr(value, request.find("\r\n", value) - value);
}

size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// Whether an entry of the browser's cache has part in its URL. An entry larger than the
// buffer is asked for again with the size the call names.
bool cacheHolds(const std::string& part) {
  std::vector<char> buffer(4096);
  HANDLE search = nullptr;
  auto read = [&](bool first) {
    for (;;) {
      auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
      DWORD size = static_cast<DWORD>(buffer.size());
      if (first ? (search = FindFirstUrlCacheEntryA(nullptr, entry, &size)) != nullptr
                : FindNextUrlCacheEntryA(search, entry, &size) != FALSE)
        return true;
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size()) return false;
      buffer.resize(size);
    }
  };
  bool found = false;
  for (bool more = read(true); more && !found; more = read(false)) {
    const char* url = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data())->lpszSourceUrlName;
    found = url && std::string(url).find(part) != std::string::npos;
  }
  if (search) FindCloseUrlCache(search);
  return found;
}

class LogUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    releaseInstallLog();
    setInstallLogPoster(postInstanceLog);
    m_instance.openSession();
  }
  void TearDown() override { releaseInstallLog(); }

  // A receiver of its own for the test: its name below /logs/, and its URL.
  std::string receiver(const std::string& name, const std::string& query = "") {
    m_name = uniquePath(name).substr(1);
    return FixtureServer::instance().httpUrl("/logs/" + m_name + query);
  }
  void sendTo(const std::string& url) {
    m_instance.setParameter(&PageParameters::installLogUrl, url);
    sendInstallLog(&m_instance.plugin, kTeardownSend);
  }
  std::vector<std::string> received() const { return FixtureServer::instance().receivedLogs(m_name); }

  ScopedFirefoxLanguage m_language;
  TestInstance m_instance;
  std::string m_name;
};

}  // namespace

// A receiver that cannot be reached gets nothing: the log stays whole, and the next send
// carries it with what came since. One that took the whole body and then reset the
// connection without an answer got it: those lines do not go again.
TEST_F(LogUpload, OnlyABodyThatWentWholeLeavesTheLog) {
  logLine("first");
  sendTo("http://127.0.0.1:1/logs/nobody");
  EXPECT_EQ(installLogText(), "first\r\n");
  logLine("second");
  const std::string url = receiver("reset-once", "?reset=1");
  sendTo(url);
  EXPECT_EQ(installLogText(), "");
  logLine("third");
  sendTo(url);
  const auto requests = received();
  ASSERT_EQ(requests.size(), 2u);
  const std::string first = bodyOf(requests[0]);
  const std::string tail = "first\r\nsecond\r\n\r\n" + kSeparator;
  ASSERT_GE(first.size(), tail.size());
  EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
  const std::string second = bodyOf(requests[1]);
  EXPECT_EQ(count(second, "first\r\n") + count(second, "second\r\n"), 0u) << second;
  EXPECT_EQ(count(second, "\r\nthird\r\n"), 1u) << second;

  sendTo(url);  // an empty log is never sent
  EXPECT_EQ(received().size(), 2u);
}

// Without a URL not even the report is made: its language lookup, which logs for this
// user agent, would only add lines to a log that goes nowhere.
TEST_F(LogUpload, WithoutAUrlOrAReceiverNothingIsSentAndTheLogStays) {
  TestBrowser& browser = TestBrowser::instance();
  const std::string agent = browser.userAgent();
  browser.setUserAgent("NoVersionHere");
  logLine("kept");
  sendTo("");
  browser.setUserAgent(agent);
  EXPECT_EQ(installLogText(), "kept\r\n");
  sendTo("http://127.0.0.1:1/logs/nobody");
  sendTo("not a url at all");
  EXPECT_EQ(installLogText(), "kept\r\n");
}

// The report's own call for the browser's languages logs (a user agent without a
// version); so does the call for the request's header. The first lines go with the body;
// the second stay for the next send instead of being emptied unsent.
TEST_F(LogUpload, LinesLoggedWhileTheRequestIsBuiltStayForTheNextSend) {
  TestBrowser& browser = TestBrowser::instance();
  const std::string agent = browser.userAgent();
  browser.setUserAgent("NoVersionHere");
  logLine("before");
  sendTo(receiver("late-lines"));
  browser.setUserAgent(agent);
  const std::string languageLines = "Bad user agent in getNSLanguageInfo().\r\nUser agent: NoVersionHere\r\n";
  EXPECT_EQ(installLogText().substr(0, languageLines.size()), languageLines);
  const auto requests = received();
  ASSERT_EQ(requests.size(), 1u);
  const std::string body = bodyOf(requests[0]);
  // Logged during the report, they come after what was logged before the send.
  EXPECT_EQ(count(body, languageLines), 1u);
  EXPECT_NE(body.find("before\r\n" + languageLines), std::string::npos);
}

// A system code page text goes out as UTF-8, and the length counts its bytes.
TEST_F(LogUpload, TheBodyIsUtf8AndItsLengthCountsBytes) {
  logLine("Gr\xFC\xDF" "e");  // in the Western code page the prefix runs with
  sendTo(receiver("utf8"));
  const auto requests = received();
  ASSERT_EQ(requests.size(), 1u);
  const std::string body = bodyOf(requests[0]);
  EXPECT_NE(body.find("Gr\xC3\xBC\xC3\x9F" "e\r\n"), std::string::npos);
  EXPECT_EQ(headerOf(requests[0], "Content-Length"), std::to_string(body.size()));
  EXPECT_EQ(headerOf(requests[0], "Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
            "POST /logs/" + m_name + " HTTP/1.0");
}

TEST_F(LogUpload, RedirectsAreNotFollowedAndTheUploadCounts) {
  const std::string target = uniquePath("redirect-target").substr(1);
  logLine("redirected");
  sendTo(receiver("redirect", "?status=302&location=/logs/" + target));
  EXPECT_EQ(received().size(), 1u);
  EXPECT_TRUE(FixtureServer::instance().receivedLogs(target).empty());
  EXPECT_EQ(installLogText(), "");
}

TEST_F(LogUpload, UserAndPasswordInTheUrlReachTheReceiver) {
  receiver("credentials", "?auth=basic");
  logLine("with credentials");
  sendTo(FixtureServer::instance().httpUrl("/logs/" + m_name + "?auth=basic").insert(7, "operator:s3cret@"));
  const auto requests = received();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(headerOf(requests.back(), "Authorization"), "Basic b3BlcmF0b3I6czNjcmV0");
  EXPECT_EQ(installLogText(), "");
}

// The log goes only to a receiver whose certificate checks out: one for another host
// name gets nothing, and the log waits for a receiver that does.
TEST_F(LogUpload, CertificatesAreChecked) {
  FixtureServer& server = FixtureServer::instance();
  logLine("secure");
  receiver("other-host");
  sendTo(server.otherHostHttpsUrl("/logs/" + m_name));
  EXPECT_TRUE(received().empty());
  EXPECT_EQ(installLogText(), "secure\r\n");
  receiver("valid");
  sendTo(server.httpsUrl("/logs/" + m_name));
  EXPECT_EQ(received().size(), 1u);
  EXPECT_EQ(installLogText(), "");
}

// A receiver that reads the whole body and answers only after the receive timeout has
// the log: the send costs the caller that timeout, and the next send carries only what
// came since.
TEST_F(LogUpload, AReceiverThatAnswersLateHasTheLogAndGetsItOnce) {
  logLine("answered late");
  sendTo(receiver("late", "?delay=" + std::to_string(kLogUploadTimeoutMs + 1000)));
  EXPECT_EQ(installLogText(), "");
  ASSERT_EQ(received().size(), 1u);
  logLine("after it");
  sendTo(receiver("after-late"));
  const auto requests = received();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(count(bodyOf(requests[0]), "answered late"), 0u);
  EXPECT_EQ(count(bodyOf(requests[0]), "\r\nafter it\r\n"), 1u);
}

// A fault's send lets its caller go within its short wait, however late the receiver
// answers; the upload goes on and, once its body went, the log no longer holds its lines.
TEST_F(LogUpload, AFaultsSendHoldsItsCallerBrieflyAndTheUploadGoesOn) {
  PluginInstance page({{"InstallLogURL", receiver("fault", "?delay=" + std::to_string(kLogUploadTimeoutMs + 1000))}});
  ASSERT_NE(page.record(), nullptr);
  releaseInstallLog();
  logLine("the fault's lines");
  const DWORD start = GetTickCount();
  sendInstallLog(page.record(), kFaultSend);
  EXPECT_LT(GetTickCount() - start, kFaultSend.ms + scaledMs(400));
  // The body has gone once the log drops its lines; the receiver stores it as it reads it.
  const DWORD limit = GetTickCount() + scaledMs(5000);
  while ((!installLogText().empty() || received().empty()) && GetTickCount() < limit) Sleep(10);
  EXPECT_EQ(installLogText(), "");
  const auto requests = received();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(bodyOf(requests[0]).find("\r\nthe fault's lines\r\n"), std::string::npos);
}

// The receiver's answer, read to its end as an acknowledgement is, leaves no entry for
// the receiver's URL in the browser's cache.
TEST_F(LogUpload, TheUploadLeavesNothingInTheBrowsersCache) {
  logLine("uncached");
  sendTo(receiver("uncached"));
  ASSERT_EQ(received().size(), 1u);
  EXPECT_EQ(installLogText(), "");
  EXPECT_FALSE(cacheHolds(m_name));
}

// A receiver whose answer trickles on without end is never silent long enough for a
// timeout. The upload goes out although the page was left, the receiver gets all of it and
// the log counts as delivered, and the teardown's send ends at the upload's bound: not
// before, since leaving the page does not end the upload, and not much after.
TEST_F(LogUpload, AnAnswerThatTricklesOnEndsTheUploadAtItsBound) {
  PluginInstance page({{"InstallLogURL", receiver("trickle", "?endless=250")}});
  ASSERT_NE(page.record(), nullptr);
  ASSERT_NE(page.record()->m_runControl, nullptr);
  releaseInstallLog();  // whatever opening the page logged: its end then sends nothing
  page.record()->m_runControl->cancel();
  logLine("trickled");
  const DWORD start = GetTickCount();
  sendInstallLog(page.record(), kTeardownSend);
  const DWORD took = GetTickCount() - start;
  EXPECT_GE(took, kLogUploadLimitMs - 100);
  EXPECT_LT(took, kLogUploadLimitMs + scaledMs(4000));
  EXPECT_EQ(installLogText(), "");
  const auto requests = received();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(bodyOf(requests[0]).find("\r\ntrickled\r\n"), std::string::npos);
}

// An instance whose worker never opened the session (no worker ran, or the page was left
// during the profile search) sends its log at teardown on a session the upload's job opens
// for itself, with the browser's proxy as every other request of the plug-in: the receiver,
// reachable only through that proxy, gets the whole log.
TEST_F(LogUpload, WithoutTheWorkersSessionTheTeardownsUploadGoesThroughTheBrowsersProxy) {
  TestTree profile{"log-proxy"};
  profile.write("Application Data\\Mozilla\\Firefox\\Profiles\\p.default\\prefs.js",
                "user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
                "user_pref(\"network.proxy.http_port\", " + std::to_string(FixtureServer::instance().proxyPort()) +
                    ");\nuser_pref(\"network.proxy.type\", 1);\n");
  ScopedEnvironment user{"USERPROFILE", profile.path().c_str()};
  m_name = uniquePath("teardown-proxy").substr(1);
  PluginInstance page({{"InstallLogURL", FixtureServer::instance().proxiedUrl("/logs/" + m_name)}});
  ASSERT_NE(page.record(), nullptr);
  releaseInstallLog();
  logLine("left before the worker's session");
  EXPECT_EQ(page.destroy(), NPERR_NO_ERROR);
  const auto seen = FixtureServer::instance().requestsFor("/logs/" + m_name);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("\"server\": \"proxy\""), std::string::npos) << seen[0];
  const auto requests = received();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(bodyOf(requests[0]).find("left before the worker's session\r\n"), std::string::npos);
}

// Kept last of the uploads: a receiver that answers without end, faster than the answer
// is read, may leave the upload's job reading on its own thread until this program ends.
// Leaving the page (NPP_Destroy, which sends the log) ends within the upload's bound all
// the same, and the receiver got the whole log.
TEST_F(LogUpload, LeavingThePageEndsWithinTheBoundWhileTheReceiverAnswersWithoutEnd) {
  PluginInstance page({{"InstallLogURL", receiver("endless", "?endless=0")}});
  ASSERT_NE(page.record(), nullptr);
  releaseInstallLog();
  logLine("left while the receiver talks");
  const DWORD start = GetTickCount();
  EXPECT_EQ(page.destroy(), NPERR_NO_ERROR);
  EXPECT_LT(GetTickCount() - start, kLogUploadLimitMs + scaledMs(4000));
  const auto requests = received();
  ASSERT_EQ(requests.size(), 1u);
  const std::string body = bodyOf(requests[0]);
  EXPECT_EQ(headerOf(requests[0], "Content-Length"), std::to_string(body.size()));
  const std::string tail = "left while the receiver talks\r\n\r\n" + kSeparator;
  ASSERT_GE(body.size(), tail.size());
  EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
}
