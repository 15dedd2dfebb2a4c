// The switches the product is started with and those of its install step.
#include <gtest/gtest.h>

#include <string>

#include "app/finish/product_switches.h"

namespace {

// Checks two builders of command-line text, one for starting the product and one for its install
// step, by comparing complete strings, so the order of switches, the quoting and even doubled
// blanks are part of what is fixed here. Each half has a case struct, a printer, a parameterized
// test and a table of rows. A row goes from the table through GetParam into the builder, and the
// result is held against the row's expected text. The rows share no state and can run in any
// order.
struct ProductCase {
  const char* what;
  // Comes out unchanged at the front of the result, leading blank included.
  std::wstring switches;
  std::string option;
  std::string source;
  std::wstring expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProductCase. Without it a failing row would be shown as raw bytes instead of its label.
void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.what; }

class ProductSwitchesTest : public testing::TestWithParam<ProductCase> {};

TEST_P(ProductSwitchesTest, Builds) {
  EXPECT_EQ(ProductSwitches(GetParam().switches, GetParam().option, GetParam().source), GetParam().expected);
}

// An empty option or source drops its whole group of switches, while a value is repeated under
// each spelling of its group. The option group comes before the source group, and each switch
// brings its own leading blank, so empty switches with option "o" give a text that starts with "
// --option o". A value with a blank is quoted after the equals sign, as in /uimodule="my trial",
// not around the whole switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductSwitchesTest,
    testing::Values(
        ProductCase{"finished page button", L" --installmode", "", "", L" --installmode"},
        ProductCase{"start after install", L" --installmode --runapp", "", "", L" --installmode --runapp"},
        ProductCase{"option", L" --installmode", "trial", "",
                    L" --installmode --option trial /uimodule=trial --module=trial --ui-module=trial"},
        ProductCase{"source", L" --installmode --runapp", "", "partner_a",
                    L" --installmode --runapp --installsource partner_a /source=partner_a --source=partner_a"
                    L" /app_from=partner_a --app_from=partner_a"},
        ProductCase{"both", L"", "o", "s",
                    L" --option o /uimodule=o --module=o --ui-module=o --installsource s /source=s --source=s"
                    L" /app_from=s --app_from=s"},
        ProductCase{"a value with a blank stays one argument", L" --installmode", "my trial", "",
                    L" --installmode --option \"my trial\" /uimodule=\"my trial\" --module=\"my trial\""
                    L" --ui-module=\"my trial\""}));

struct StepCase {
  const char* what;
  InstallStepSwitchInput input;
  std::wstring expected;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class InstallStepSwitchesTest : public testing::TestWithParam<StepCase> {};

TEST_P(InstallStepSwitchesTest, Builds) { EXPECT_EQ(ProductInstallStepSwitches(GetParam().input), GetParam().expected); }

// The arguments are positional and three flags stand side by side, so swapping two of them still
// compiles and quietly tests another case. The order is auto_install, add_plan, join, then the id
// and new_install.
InstallStepSwitchInput Step(bool auto_install, bool add_plan, bool join, const std::string& id, bool new_install,
                            const std::string& app_source, const std::string& option, const std::string& source,
                            int seconds) {
  InstallStepSwitchInput input;
  input.auto_install = auto_install;
  input.add_plan = add_plan;
  input.join_checked = join;
  input.installation_id = id;
  input.new_install = new_install;
  input.app_source = app_source;
  input.option = option;
  input.source = source;
  input.download_seconds = seconds;
  return input;
}

// What asks for /add_plan depends on the mode: join_checked in the window, add_plan in an
// automatic install. An empty app_source becomes "official", and zero seconds leave out /time. The
// doubled blanks and the blank after "/time:12" belong to the expected text, so tidying them here
// breaks the comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallStepSwitchesTest,
    testing::Values(
        StepCase{"window, nothing checked", Step(false, true, false, "", false, "", "", "", 0),
                 L"/install --app-from official"},
        StepCase{"window, Join, id, new", Step(false, true, true, "ID42", true, "official", "", "", 0),
                 L"/install /add_plan /ID:ID42 /new  --app-from official"},
        StepCase{"window ignores AddPlan", Step(false, false, false, "", false, "partner_a", "", "", 0),
                 L"/install --app-from partner_a"},
        StepCase{"auto install with AddPlan ignores Join and id", Step(true, true, true, "ID42", false, "", "", "", 0),
                 L"/install  /add_plan --app-from official"},
        StepCase{"auto install without AddPlan", Step(true, false, true, "", false, "", "", "", 0),
                 L"/install --app-from official"},
        StepCase{"option, source and download time", Step(false, true, false, "", true, "x", "big", "store", 12),
                 L"/install /new  --app-from x /option:big /uimodule=big --module=big --ui-module=big /source:store"
                 L" /source=store --source=store /time:12 "},
        StepCase{"no time for a zero-second download", Step(false, true, false, "", false, "x", "", "", 0),
                 L"/install --app-from x"}));

}  // namespace
