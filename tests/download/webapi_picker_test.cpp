// The regional server choice of the web API client: the preferred region
// while it is available, then list order (ENU, GER, JPN), and the request
// address with and without the index.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "download/webapi/api_host_picker.h"

namespace {

TEST(ApiHostPickerTest, PreferredRegionFirstThenListOrder) {
  const std::map<std::string, std::string> urls = {{"JPN", "j/"}, {"ENU", "e/"}, {"GER", "g/"}};
  ApiHostPicker picker(urls, "GER", "7");
  ASSERT_EQ(picker.Entries().size(), 3u);
  EXPECT_EQ(picker.Entries()[0].region, "ENU");
  EXPECT_EQ(picker.Entries()[2].region, "JPN");
  EXPECT_EQ(picker.RequestUrl(*picker.Choose()), "g/?index=7");
  picker.MarkUnavailable(1);
  EXPECT_EQ(picker.RequestUrl(*picker.Choose()), "e/?index=7");
  picker.MarkUnavailable(0);
  picker.SetIndex("");
  EXPECT_EQ(picker.RequestUrl(*picker.Choose()), "j/");
  picker.MarkUnavailable(2);
  EXPECT_FALSE(picker.Choose().has_value());
  EXPECT_EQ(ApiHostPicker(urls, "FRA").Choose(), std::optional<size_t>(0));
}

}  // namespace
