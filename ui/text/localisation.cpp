/*
 * Forwards the free text functions to one shared TextCatalog, which is built on the first call
 * from any of them and holds all the state.
 */
#include "ui/text/localisation.h"

#include "common/log/debug_settings.h"
#include "common/system/windows_facts.h"

// The two lambdas are only stored at construction. The catalog calls them when it needs an answer,
// so SelectLanguage reads the test setting afresh each time, and IsJapaneseSystem works even
// before a language is selected.
TextCatalog& ProcessTextCatalog() {
  // Never destroyed: report threads may still ask for texts while the
  // process exits.
  static TextCatalog* catalog = new TextCatalog([] { return static_cast<uint32_t>(SystemDefaultLangId()); },
                                                [] { return DebugSettings::TestLanguage(); });
  return *catalog;
}

int SelectLanguage(const std::wstring& product_name, uint32_t language_id) {
  return ProcessTextCatalog().SelectLanguage(product_name, language_id);
}

std::wstring GetString(TextKey key) { return ProcessTextCatalog().GetString(key); }
std::wstring GetEnglishString(TextKey key) { return ProcessTextCatalog().GetEnglishString(key); }
int GetLanguageWidth(int index) { return ProcessTextCatalog().GetLanguageWidth(index); }
std::string GetLanguageCode() { return ProcessTextCatalog().LanguageCode(); }
std::string GetLanguageName() { return ProcessTextCatalog().LanguageName(); }
bool IsJapaneseSystem() { return ProcessTextCatalog().IsJapaneseSystem(); }
