#include "ui/text/text_catalog.h"

#include <utility>

#include "common/log/ilog.h"
#include "ui/text/embedded_tables.h"
#include "ui/text/language_table.h"
#include "ui/text/placeholder.h"

namespace {

using TextMap = std::map<TextKey, std::wstring>;

// Applies a table's pairs in file order: a later pair for the same key
// replaces the earlier one, and keys the table lacks keep their text. Every
// pair of the table is applied (the Portuguese table holds 95 pairs for its 93
// keys, and stopping at 93 pairs would leave its last keys in English).
void ApplyTable(const char* stem, TextMap& texts) {
  LanguageTable table = ParseLanguageTable(EmbeddedTableSource(stem));
  for (const std::string& error : table.errors) {
    LogPrintf("Language table %s: %s", stem, error.c_str());
  }
  for (TextPair& pair : table.pairs) texts[pair.key] = std::move(pair.text);
}

}  // namespace

TextCatalog::TextCatalog(SystemLanguageSource system_language, TestLanguageSource test_language)
    : system_language_(std::move(system_language)), test_language_(std::move(test_language)) {}

int TextCatalog::SelectLanguage(const std::wstring& product_name, uint32_t language_id) {
  // Reading the sources (the tester's file, the system) needs no lock.
  uint32_t id = language_id;
  if ((id & 0xFFFF) == 0) id = system_language_ ? system_language_() : 0;
  int test_language = test_language_ ? test_language_() : 0;
  if (test_language != 0) id = static_cast<uint32_t>(test_language);
  LanguageChoice choice = ChooseLanguage(id);
  LogPrintf(choice.log_format, static_cast<int>(id));

  TextMap english;
  ApplyTable(EnglishLanguage().table, english);
  TextMap current = english;
  ApplyTable(choice.language->table, current);

  std::lock_guard<std::mutex> lock(mutex_);
  if (!product_name.empty() && !product_name_given_) {
    product_name_ = product_name;
    product_name_given_ = true;
  }
  english_texts_ = std::move(english);
  current_texts_ = std::move(current);
  english_cache_.clear();
  current_cache_.clear();
  language_ = choice.language;
  return 1;
}

std::wstring TextCatalog::FinishedText(const TextMap& texts, TextMap& cache, TextKey key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto cached = cache.find(key);
  if (cached != cache.end()) return cached->second;
  auto text = texts.find(key);
  if (text == texts.end()) return kUnknownText;
  std::wstring finished = ReplaceEvery(text->second, kProductNamePlaceholder, product_name_);
  cache[key] = finished;
  return finished;
}

std::wstring TextCatalog::GetString(TextKey key) { return FinishedText(current_texts_, current_cache_, key); }

std::wstring TextCatalog::GetEnglishString(TextKey key) {
  return FinishedText(english_texts_, english_cache_, key);
}

int TextCatalog::GetLanguageWidth(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (language_ == nullptr || index < 0 || index >= kLanguageWidthCount) return 0;
  return language_->widths[static_cast<size_t>(index)];
}

std::string TextCatalog::LanguageCode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return language_ ? language_->code : "";
}

std::string TextCatalog::LanguageName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return language_ ? language_->name : "";
}

bool TextCatalog::IsJapaneseSystem() const {
  return system_language_ && PrimaryLanguage(system_language_()) == kPrimaryLanguageJapanese;
}

std::wstring TextCatalog::ProductName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return product_name_;
}
