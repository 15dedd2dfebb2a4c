#pragma once
// The English name of the user's default locale language ("English",
// "German", "Japanese"), as the statistics record sends it. Host builds
// answer "English".
//
// Threads: any thread.
#include <string>

std::string SystemLanguageName();
