/*
 * Builds the switch text for starting the product and for its install step. Both public functions
 * repeat the same option and source under several switch names through RepeatedSwitches, which
 * quotes the value once and puts it behind each name.
 */
#include "app/finish/product_switches.h"

#include <initializer_list>

#include "app/install/command_line_argument.h"
#include "app/options/app_source.h"
#include "common/text/text_convert.h"

namespace {

// Every switch of `names` followed by the same (quoted if needed) value.
std::wstring RepeatedSwitches(std::initializer_list<const wchar_t*> names, const std::string& value) {
  // Without this return an empty value would come out of the quoting as "" and every switch would
  // be written with it.
  if (value.empty()) return std::wstring();
  std::wstring argument = QuoteArgumentIfNeeded(AnsiToWide(value));
  std::wstring out;
  // Each name brings its own leading blank and its "=", ":" or blank before the value, so nothing
  // is added between them here.
  for (const wchar_t* name : names) out += name + argument;
  return out;
}

std::wstring InstallSwitch(const InstallStepSwitchInput& input) {
  // Returning here keeps the Join box and the installation id out of an automatic installation.
  if (input.auto_install) return input.add_plan ? L"/install  /add_plan" : L"/install";
  std::wstring out = L"/install";
  if (input.join_checked) out += L" /add_plan";
  if (!input.installation_id.empty()) out += L" /ID:" + QuoteArgumentIfNeeded(AnsiToWide(input.installation_id));
  return out;
}

}  // namespace

std::wstring ProductSwitches(const std::wstring& switches, const std::string& option, const std::string& source) {
  return switches + RepeatedSwitches({L" --option ", L" /uimodule=", L" --module=", L" --ui-module="}, option) +
         RepeatedSwitches({L" --installsource ", L" /source=", L" --source=", L" /app_from=", L" --app_from="},
                          source);
}

std::wstring ProductInstallStepSwitches(const InstallStepSwitchInput& input) {
  std::wstring out = InstallSwitch(input);
  if (input.new_install) out += L" /new ";
  // An empty app source is replaced, not left out, so this switch is present in every install
  // step.
  out += L" --app-from " + (input.app_source.empty() ? AnsiToWide(kOfficialAppSource)
                                                      : QuoteArgumentIfNeeded(AnsiToWide(input.app_source)));
  out += RepeatedSwitches({L" /option:", L" /uimodule=", L" --module=", L" --ui-module="}, input.option);
  out += RepeatedSwitches({L" /source:", L" /source=", L" --source="}, input.source);
  if (input.download_seconds != 0) out += L" /time:" + std::to_wstring(input.download_seconds) + L" ";
  return out;
}
