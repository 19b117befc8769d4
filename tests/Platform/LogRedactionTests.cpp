/*
 * Checks redactSecrets against a table of log lines and their expected output. The value of an
 * auth query parameter, whatever its case, becomes [redacted], and so does the credential after an
 * Authorization or Proxy-Authorization header, after its scheme word when there is one. Every
 * match in a line is replaced, and a value stops before &, #, a quote or a line break. Look-alike
 * names and an empty auth value pass through unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Network/LogRedaction.h"

namespace LogRedactionTests {
namespace {

TEST(LogRedaction, RemovesAuthQueryValuesAndAuthorizationHeaders) {
  struct Case {
    std::string text;
    std::string redacted;
  };
  const std::vector<Case> cases = {
      {"GET https://p.example/a.json?auth=eyJhbGci.x-y_z", "GET https://p.example/a.json?auth=[redacted]"},
      {"https://p.example/a.json?orderBy=%22n%22&auth=tok&print=silent",
       "https://p.example/a.json?orderBy=%22n%22&auth=[redacted]&print=silent"},
      {"url=\"https://h/x.json?AUTH=tok\" failed", "url=\"https://h/x.json?AUTH=[redacted]\" failed"},
      {"https://h/x.json?auth=tok#frag and ?auth=two", "https://h/x.json?auth=[redacted]#frag and ?auth=[redacted]"},
      {"Authorization: Bearer eyJ.abc.def\r\nAccept: */*", "Authorization: Bearer [redacted]\r\nAccept: */*"},
      {"authorization:secret-key\nnext", "authorization:[redacted]\nnext"},
      {"AUTHORIZATION:  Basic dXNlcjpwYXNz", "AUTHORIZATION:  Basic [redacted]"},
      {"Proxy-Authorization: Basic abc", "Proxy-Authorization: Basic [redacted]"},
      // Not credentials: other parameters and headers that only start or
      // end alike, an empty value.
      {"https://h/x?oauth=1&author=me&authx=2", "https://h/x?oauth=1&author=me&authx=2"},
      {"Authorization-Hint: x; Preauthorization: y", "Authorization-Hint: x; Preauthorization: y"},
      {"https://h/x.json?auth=&a=1", "https://h/x.json?auth=&a=1"},
      {"no secrets here", "no secrets here"},
  };
  // Streaming the input into the failure message shows which row failed.
  for (const auto& test : cases) EXPECT_EQ(redactSecrets(test.text), test.redacted) << test.text;
}

}  // namespace
}  // namespace LogRedactionTests
