#include "app/bridge/script_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "backend/json/json_writer.h"
#include "backend/util/process.h"

namespace ostrel {
namespace {

const std::string kNastyPath = "/music/it's \\ a \"quoted\"\nname </script><b>.mp3";

std::string hexOf(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {hex[c >> 4], hex[c & 15]};
  return out;
}

// Runs `script` in a real JavaScript engine and answers what it printed.
std::string runInNode(const std::string& script) {
  if (access("/usr/bin/node", X_OK) != 0) return "(no node)";
  ProcessResult r = runProcess({"/usr/bin/node", "-e", script}, {.timeLimit = std::chrono::seconds(30)});
  return r.output;
}

TEST(ScriptText, NastyPathArrivesUnchangedInAJavaScriptEngine) {
  std::string script = "let got=[];const window={onThumbnailReady:(a,b)=>got.push(a,b)};" +
                       thumbnailReadyScript(kNastyPath, "/thumbs/t1.jpg") +
                       ";process.stdout.write(got.map(s=>Buffer.from(s).toString('hex')).join(' '))";
  std::string out = runInNode(script);
  if (out == "(no node)") GTEST_SKIP() << "node is not installed";
  EXPECT_EQ(out, hexOf(kNastyPath) + " " + hexOf("/thumbs/t1.jpg"));
  EXPECT_EQ(thumbnailReadyScript(kNastyPath, "x").find('\n'), std::string::npos);
  EXPECT_EQ(thumbnailReadyScript(kNastyPath, "x").find("</script"), std::string::npos);
}

TEST(ScriptText, ScanCallbackForms) {
  EXPECT_EQ(scanCallbackScript(7, ""), "window.scanLibraryCallback(7, '')");
  EXPECT_EQ(scanCallbackScript(7, "open /x: no such \"file\""),
            "window.scanLibraryCallback(0, \"open /x: no such \\\"file\\\"\")");
}

TEST(ScriptText, ProgressHasSixDecimalsAndNoExponent) {
  EXPECT_EQ(progressScript(12.5, 245), "window.onNativeProgress(12.500000,245.000000)");
  EXPECT_EQ(progressScript(0, 0), "window.onNativeProgress(0.000000,0.000000)");
  EXPECT_EQ(progressScript(1e21, 1e-9),
            "window.onNativeProgress(1000000000000000000000.000000,0.000000)");
  EXPECT_EQ(progressScript(std::nan(""), std::numeric_limits<double>::infinity()), "window.onNativeProgress(0.000000,0.000000)");
}

}  // namespace
}  // namespace ostrel
