/*
 * Returns a constant, so the answer never depends on the host's locale.
 */
#include "report/session/system_language.h"

std::string SystemLanguageName() { return "English"; }
