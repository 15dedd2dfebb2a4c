#pragma once
// The texts of the chosen language, with the English texts beside them.
//
// `SelectLanguage` loads the English table, decides the language (the given
// id; the system language when the id's low 16 bits are 0; a nonzero tester
// override `setup_test_language` wins over both), writes "Language is ...,
// id = %d" to the setup log and loads the chosen table over the English texts,
// so keys a table lacks keep their English text. The product name given first
// replaces "__PRODUCT_NAME__" in every text handed out ("Demo" until then).
//
// Threads: every member may be called from any thread at any time. One mutex
// guards the texts, the caches and the chosen language. Texts are returned by
// value, so a text a caller holds never changes under it, whatever other
// threads ask for meanwhile. The caches keep each finished text per key; they
// are emptied whenever a language is selected.
//
// The setup program uses one process-wide catalog (ui/text/localisation.h);
// tests create their own with injected language sources.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "ui/text/languages.h"
#include "ui/text/text_key.h"

// Text handed out for a key that has no text (outside 0-92, or before a
// language was selected).
constexpr wchar_t kUnknownText[] = L"UnKnow";

class TextCatalog {
 public:
  // The system's default language id (GetSystemDefaultLangID on Windows).
  using SystemLanguageSource = std::function<uint32_t()>;
  // The tester's language override; 0 means none.
  using TestLanguageSource = std::function<int()>;

  TextCatalog(SystemLanguageSource system_language, TestLanguageSource test_language);

  TextCatalog(const TextCatalog&) = delete;
  TextCatalog& operator=(const TextCatalog&) = delete;

  // Chooses and loads the language; returns 1. An empty product name leaves
  // the stored one; a second name never replaces the first.
  int SelectLanguage(const std::wstring& product_name, uint32_t language_id);

  // Text of the key in the chosen language with the product name filled in,
  // or "UnKnow".
  std::wstring GetString(TextKey key);

  // English text of the key with the product name filled in, or "UnKnow".
  std::wstring GetEnglishString(TextKey key);

  // Layout width 0-5 of the chosen language; 0 for any other index and before
  // a language was selected.
  int GetLanguageWidth(int index) const;

  // Three-letter code ("ENU", "GER", ...) and English name of the chosen
  // language; empty before a language was selected.
  std::string LanguageCode() const;
  std::string LanguageName() const;

  // Whether the system language (never the tester override) is Japanese.
  bool IsJapaneseSystem() const;

  std::wstring ProductName() const;

 private:
  using TextMap = std::map<TextKey, std::wstring>;

  std::wstring FinishedText(const TextMap& texts, TextMap& cache, TextKey key);

  SystemLanguageSource system_language_;
  TestLanguageSource test_language_;

  mutable std::mutex mutex_;
  TextMap current_texts_;
  TextMap english_texts_;
  TextMap current_cache_;
  TextMap english_cache_;
  std::wstring product_name_ = L"Demo";
  bool product_name_given_ = false;
  const LanguageInfo* language_ = nullptr;
};
