// The update check against a site of our own on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>

#include "app/update/update_check.h"
#include "tests/unit/app/update/loopback_http.h"

namespace ostrel {
namespace {

const std::string kPage = "/app?id=ostrel-media-player";
const std::string kCatalogue = "/api/content";

Route page(const std::string& version) {
  return {200, "<html><body><p>Ostrel</p><span id=\"v\" class=\"badge version big\">\n v " +
                   version + " </span></body></html>"};
}
Route catalogue(const std::string& json) { return {200, json}; }

TEST(UpdateCheck, PageWithTheVersionTagAnswersWithoutTheCatalogue) {
  LoopbackHttp site({{kPage, page("1.2")}});
  UpdateInfo info = checkForUpdate(site.base());
  EXPECT_TRUE(info.UpdateNeeded);
  EXPECT_EQ(info.LatestVersion, "1.2");
  EXPECT_EQ(info.CurrentVersion, "1.1");
  EXPECT_EQ(info.URL, site.base() + kPage);
  EXPECT_EQ(info.Error, "");
  EXPECT_EQ(site.targets(), std::vector<std::string>{kPage});
  // The request carries the client's headers.
  const std::string request = site.requests().at(0);
  EXPECT_NE(request.find("User-Agent: Mozilla/5.0 (X11; Linux x86_64) OstrelMediaPlayer\r\n"),
            std::string::npos);
  EXPECT_NE(request.find("Accept: text/html,application/json,*/*\r\n"), std::string::npos);
}

TEST(UpdateCheck, CatalogueIsTheFallbackWhenThePageHasNoVersion) {
  LoopbackHttp site({{kPage, {200, "<span class=\"title\">1.9</span>"}},
                     {kCatalogue, catalogue(R"({"apps":[{"id":"other","version":"9"},)"
                                            R"({"id":"ostrel-media-player","version":" 1.1 "}]})")}});
  UpdateInfo info = checkForUpdate(site.base());
  EXPECT_FALSE(info.UpdateNeeded);
  EXPECT_EQ(info.LatestVersion, "1.1");
  EXPECT_EQ(info.Error, "");
  EXPECT_EQ(site.targets(), (std::vector<std::string>{kPage, kCatalogue}));
  EXPECT_EQ(updateInfoJson(info),
            R"({"updateNeeded":false,"currentVersion":"1.1","latestVersion":"1.1","url":")" +
                site.base() + kPage + R"("})");
}

TEST(UpdateCheck, FailuresOfTheCatalogueAreReported) {
  struct Case {
    const char* name;
    Route route;
    std::string error;  // after the base address is filled in
  };
  const std::vector<Case> cases = {
      {"404", {404, "gone"}, "update check: GET {base}/api/content: HTTP 404"},
      {"empty version", catalogue(R"({"apps":[{"id":"ostrel-media-player","version":"  "}]})"),
       "update check: no version listed for \"ostrel-media-player\""},
      {"not listed", catalogue(R"({"apps":[{"id":"Ostrel-Media-Player","version":"2"}]})"),
       "update check: \"ostrel-media-player\" not found in catalogue"},
      {"null", catalogue("null"), "update check: \"ostrel-media-player\" not found in catalogue"},
      {"apps of the wrong type", catalogue(R"({"apps":{"id":"x"}})"),
       "update check: bad catalogue: \"apps\" is not an array"},
  };
  for (const Case& c : cases) {
    LoopbackHttp site({{kPage, {500, "broken"}}, {kCatalogue, c.route}});
    UpdateInfo info = checkForUpdate(site.base());
    std::string expected = c.error;
    if (size_t at = expected.find("{base}"); at != std::string::npos)
      expected.replace(at, 6, site.base());
    EXPECT_EQ(info.Error, expected) << c.name;
    EXPECT_FALSE(info.UpdateNeeded) << c.name;
    EXPECT_EQ(info.LatestVersion, "") << c.name;
    EXPECT_NE(updateInfoJson(info).find(",\"error\":"), std::string::npos) << c.name;
  }
  LoopbackHttp site({{kPage, {200, ""}}, {kCatalogue, catalogue("{\"apps\": [")}});
  EXPECT_EQ(checkForUpdate(site.base()).Error.rfind("update check: bad catalogue: ", 0), 0u);
}

TEST(UpdateCheck, ASilentServerIsCutOffByTheOneDeadline) {
  LoopbackHttp site({{kPage, {.silent = true}}, {kCatalogue, {.silent = true}}});
  const auto start = std::chrono::steady_clock::now();
  UpdateInfo info = checkForUpdate(site.base());
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(11500));
  EXPECT_LT(took, std::chrono::milliseconds(14500));
  EXPECT_FALSE(info.UpdateNeeded);
  // The page used the whole deadline; the catalogue fails at once.
  EXPECT_EQ(info.Error, "update check: GET " + site.base() + kCatalogue + ": deadline exceeded");
}

TEST(UpdateCheck, BodiesAreCutAtTwoMebibytes) {
  const std::string big(3 * 1024 * 1024, 'x');
  // The version tag lies beyond the cut: the page gives nothing.
  LoopbackHttp site({{kPage, {200, big + "<span class=version>9.0</span>"}},
                     {kCatalogue, catalogue(R"({"apps":[{"id":"ostrel-media-player","version":"1.0"}]})")},
                     {"/big", {200, big}}});
  HttpBody got = httpGetBody(std::chrono::steady_clock::now() + std::chrono::seconds(10),
                             site.base() + "/big");
  EXPECT_EQ(got.error, "");
  EXPECT_EQ(got.body.size(), kMaxBodyBytes);
  UpdateInfo info = checkForUpdate(site.base());
  EXPECT_EQ(info.LatestVersion, "1.0");
  EXPECT_FALSE(info.UpdateNeeded);
}

TEST(UpdateCheck, RedirectsAreFollowedAFewTimesOnly) {
  LoopbackHttp site({{"/hop", {302, "", "/api/content"}},
                     {"/loop", {302, "", "/loop"}},
                     {kCatalogue, catalogue("{}")}});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  HttpBody hop = httpGetBody(deadline, site.base() + "/hop");
  EXPECT_EQ(hop.error, "");
  EXPECT_EQ(hop.body, "{}");
  HttpBody loop = httpGetBody(deadline, site.base() + "/loop");
  EXPECT_NE(loop.error, "");
  EXPECT_LE(site.targets().size(), static_cast<size_t>(2 + kMaxRedirects + 1));
}

TEST(UpdateCheck, NothingListeningIsAnErrorNotAWait) {
  std::string base;
  {
    LoopbackHttp gone({});
    base = gone.base();
  }
  UpdateInfo info = checkForUpdate(base);
  EXPECT_FALSE(info.UpdateNeeded);
  EXPECT_EQ(info.Error.rfind("update check: GET " + base + kCatalogue + ": ", 0), 0u) << info.Error;
}

TEST(VersionFromPage, TagsAndTexts) {
  struct Case {
    const char* html;
    const char* version;
  };
  const Case cases[] = {
      {"<span class=\"version\">v1.2</span>", "1.2"},
      {"<SPAN data-x=1 CLASS = 'app-info Version'>\n V \n 2.10.3</SPAN>", "2.10.3"},
      {"<span class=\"versions\">3.0</span><span class=\"x version\">1.4.</span>", "1.4"},
      {"<span class=\"version\">beta</span>", ""},
      {"<div class=\"version\">1.3</div>", ""},
      {"<span>1.3</span>", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(versionFromPage(c.html), c.version) << c.html;
}

TEST(CompareVersions, Table) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  const Case cases[] = {
      {"1.10", "1.9", 1},     {"1.9", "1.10", -1},  {"1.1.0", "1.1", 0},
      {"2", "1.1", 1},        {"1.2-beta", "1.1", -1}, {"1.1", "1.1", 0},
      {" 1 . 2 ", "1.2", 0},  {"", "0", 0},         {"+3", "3", 0},
      {"-1", "0", -1},        {"99999999999999999999", "9223372036854775807", 0},
      {"1.0.0.1", "1", 1},    {"a.b", "0.0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace ostrel
