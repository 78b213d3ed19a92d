// Proxies: libcurl's own https_proxy/no_proxy handling carries the installer's HTTPS requests
// through a tunnelling proxy on loopback; and the Windows proxy settings' texts in libcurl's form.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <optional>

#include "app/install_job.h"
#include "app/system_proxy.h"
#include "app/text_conversion.h"
#include "job_fixture.h"
#include "sim_environment.h"
#include "tests/support/connect_proxy.h"

namespace {

// Changes environment variables for one test and puts every former value back when it goes.
// libcurl reads the proxy variables at each transfer, so no later test sees them.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  // Copying is deleted, since two copies would each restore the variables on destruction.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  // Puts back each variable touched: it is set to its value from before the first change, or unset
  // if it had none.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

 private:
  // Only the first change records a value. Later Set or Unset calls on the same name still restore
  // what was there before this object touched it.
  void Save(const std::string& name) {
    if (m_saved.count(name)) return;
    const char* value = getenv(name.c_str());
    m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  // nullopt marks a variable that was unset, which the destructor unsets again.
  std::map<std::string, std::optional<std::string>> m_saved;
};

class Proxy : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Clears all eight proxy variables, in both letter cases, so that a proxy configured where the
    // tests run cannot steer them. m_env lives as long as the fixture, so they come back when the
    // test ends.
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
      m_env.Unset(name);
    }
  }
  // host:port of an address.
  static std::string HostOf(const std::wstring& url) {
    std::string text = WideToUtf8(url.c_str());
    text = text.substr(text.find("://") + 3);
    return text.substr(0, text.find('/'));
  }

  ScopedEnvironment m_env;
};

TEST_F(Proxy, HttpsRequestsTakeTheProxyUnlessNoProxyExcludesTheHost) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    bool tunnelled;
  };
  // A loopback proxy that records the host:port of each tunnel it is asked to open.
  testsupport::ConnectProxy proxy;
  ASSERT_GT(proxy.Port(), 0);
  const std::vector<Case> cases = {
      {"https_proxy", {{"https_proxy", proxy.Url()}}, true},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", proxy.Url()}}, true},
      {"no_proxy names the host", {{"https_proxy", proxy.Url()}, {"no_proxy", "127.0.0.1"}}, false},
      {"NO_PROXY among others", {{"https_proxy", proxy.Url()}, {"NO_PROXY", "example.com,127.0.0.1"}}, false},
  };
  for (const auto& c : cases) {
    // Declared per case, so each case's variables are gone before the next case sets its own.
    ScopedEnvironment env;
    for (const auto& [name, value] : c.env) env.Set(name, value);
    // Targets accumulate across cases; only those recorded after this count belong to this case.
    const size_t before = proxy.Targets().size();
    Sim().ClearReports();
    QueueView view;
    InstallJob job(&view);
    job.StartInstallThread();
    ASSERT_EQ(view.WaitForPage(), std::optional<bool>(true)) << c.name;
    ASSERT_TRUE(job.WaitForThreads(30000)) << c.name;
    ASSERT_EQ(Sim().Reports().size(), 1u) << c.name;

    const auto all = proxy.Targets();
    const std::vector<std::string> seen(all.begin() + static_cast<long>(before), all.end());
    const std::string address = Sim().Var("VEXLA_ADDRESS_HOST");
    const std::string download = HostOf(job.GetOnlineUrl());
    const std::string web = Sim().Var("VEXLA_WEB_HOST");
    auto count = [&](const std::string& target) { return std::count(seen.begin(), seen.end(), target); };
    if (c.tunnelled) {
      // The address query, the download and the report; not the plain-HTTP IP lookup.
      EXPECT_GE(count(address), 1) << c.name;
      // When the download host is also the address host, both the query and the download tunnel
      // there, so at least two targets name it.
      EXPECT_GE(count(download), download == address ? 2 : 1) << c.name;
      EXPECT_GE(count(web), 1) << c.name;
      // The IP lookup is plain HTTP and https_proxy covers only HTTPS, so it must never appear
      // among the tunnel targets.
      EXPECT_EQ(count(Sim().Var("VEXLA_IP_HOST")), 0) << c.name;
    } else {
      // gtest builds the failure message only on failure, so seen.front() runs only when seen is
      // not empty.
      EXPECT_TRUE(seen.empty()) << c.name << ": " << seen.front();
    }
  }
}

TEST(SystemProxySettings, TextsBecomeLibcurlsForm) {
  struct Case {
    const wchar_t* proxy;
    const wchar_t* bypass;
    std::optional<std::pair<std::string, std::string>> httpAndHttps;  // nothing: no settings
    std::string noProxy;
  };
  const std::vector<Case> cases = {
      {L"", L"", std::nullopt, ""},
      {L"proxy.corp:8080", L"", {{"http://proxy.corp:8080", "http://proxy.corp:8080"}}, ""},
      {L"http=web:80;https=tls:443", L"<local>", {{"http://web:80", "http://tls:443"}},
       "localhost,127.0.0.1,::1"},
      {L"https=tls:443", L"*.corp.example; 10.*;192.168.*  intranet;a*b", {{"", "http://tls:443"}},
       ".corp.example,10.0.0.0/8,192.168.0.0/16,intranet"},
      {L"socks=sock:1080", L"*", {{"socks4://sock:1080", "socks4://sock:1080"}}, "*"},
      {L"HTTPS=http://tls:3128 ftp=f:21", L"300.*", {{"", "http://tls:3128"}}, ""},
  };
  for (const auto& c : cases) {
    const auto settings = SystemProxy::FromSettings(c.proxy, c.bypass);
    ASSERT_EQ(settings.has_value(), c.httpAndHttps.has_value()) << WideToUtf8(c.proxy);
    // An empty proxy text gives no settings at all, so there is nothing more to compare.
    if (!settings) continue;
    EXPECT_EQ(settings->ForScheme("http"), c.httpAndHttps->first) << WideToUtf8(c.proxy);
    EXPECT_EQ(settings->ForScheme("https"), c.httpAndHttps->second) << WideToUtf8(c.proxy);
    EXPECT_EQ(settings->NoProxy(), c.noProxy) << WideToUtf8(c.proxy);
  }
  // Off Windows there are no settings to read: libcurl's own handling is left alone.
#ifndef _WIN32
  EXPECT_FALSE(SystemProxy::Current().has_value());
#endif
}

}  // namespace
