#include "stage/js_number.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <limits>

namespace {

using wob::stage::js_number;
using wob::stage::js_number_list;
using wob::stage::json_number;

TEST(JsNumber, OneDigitFromTheExactValue) {
  const std::pair<double, const char*> cases[] = {
      {12.3, "12.3"},   {-0.0, "-0.0"},   {1920.0, "1920.0"}, {0.25, "0.2"},  // tie to even
      {0.35, "0.3"},    // 0.35 is 0.34999... as a double
      {0.75, "0.8"},    {-2.45, "-2.5"},  // -2.4500000000000001776
      {12.34, "12.3"},  {0.04, "0.0"},    {1e20, "100000000000000000000.0"},
  };
  for (auto [v, want] : cases) EXPECT_EQ(js_number(v).value(), want) << v;
}

TEST(JsNumber, NothingForNonFiniteValues) {
  EXPECT_FALSE(js_number(std::nan("")));
  EXPECT_FALSE(js_number(std::numeric_limits<double>::infinity()));
  const double values[] = {1.0, -std::numeric_limits<double>::infinity(), 2.0};
  EXPECT_FALSE(js_number_list(values));
  const double good[] = {1.0, 2.55};
  EXPECT_EQ(*js_number_list(good), (std::vector<std::string>{"1.0", "2.5"}));
}

TEST(JsNumber, JsonFormIsShortestAndNullWhenNotFinite) {
  EXPECT_EQ(json_number(10.0), "10");
  EXPECT_EQ(json_number(0.1), "0.1");
  EXPECT_EQ(json_number(-3.5), "-3.5");
  EXPECT_EQ(json_number(std::nan("")), "null");
}

TEST(JsNumber, IgnoresTheProcessLocale) {
  // GTK sets the locale from the environment; a comma locale must not leak into a script.
  // Machines often carry none: build one into a temporary folder when localedef can.
  auto dir = std::filesystem::temp_directory_path() / ("js-number-locale-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string build = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && std::system(build.c_str()) == 0) {
    setenv("LOCPATH", dir.c_str(), 1);
  }
  const bool have = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  if (have) {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 12.3);
    EXPECT_STREQ(probe, "12,3");  // the locale is really in force for printf
    EXPECT_EQ(js_number(12.3).value(), "12.3");
    EXPECT_EQ(json_number(12.5), "12.5");
  }
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(dir);
  if (!have) GTEST_SKIP() << "no locale with a decimal comma could be made";
}

}  // namespace
