/*
 * Maps a language id to one of the deployment's three statistics addresses by its primary language
 * alone.
 */
#include "app/config/stats_endpoint.h"

#include "common/system/windows_facts.h"

namespace {

constexpr uint16_t kPrimaryLanguageGerman = 0x07;
constexpr uint16_t kPrimaryLanguageJapanese = 0x11;

}  // namespace

// The result refers into `deployment`, which must outlive it.
const std::string& StatsUrlForLanguage(uint16_t lang_id, const Deployment& deployment) {
  switch (PrimaryLanguageOf(lang_id)) {
    case kPrimaryLanguageJapanese: return deployment.stats_url_japanese;
    case kPrimaryLanguageGerman: return deployment.stats_url_german;
    default: return deployment.stats_url_default;
  }
}
